# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers
# (package mingw-w64). The POSIX-threads variant: the platform's sound
# library uses std::mutex and std::thread, which GCC's win32 thread model
# lacks before GCC 13.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PLIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PLIX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PLIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs run on the build machine (none are needed to build) go through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
