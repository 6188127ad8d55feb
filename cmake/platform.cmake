# PLIX_PLATFORM: what the program is built for, chosen once at configure.
#   desktop  Linux and the like: SDL2, Mesa's GL, libopenmpt from the system;
#            also the tools, the capture program, the tests and the packages
#   web      a web page: emscripten, a canvas, Web Audio
#   windows  64-bit Windows, cross-built with MinGW-w64: Windows' own window
#            system and WGL, opengl32, WASAPI; packed as a zip
# The default follows the toolchain. platform/CMakeLists.txt turns the
# choice into the folders that make the platform layer.
set(PLIX_PLATFORMS desktop web windows)
if(EMSCRIPTEN)
  set(plix_default_platform web)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(plix_default_platform windows)
else()
  set(plix_default_platform desktop)
endif()
set(PLIX_PLATFORM ${plix_default_platform} CACHE STRING "What the program is built for: ${PLIX_PLATFORMS}")
set_property(CACHE PLIX_PLATFORM PROPERTY STRINGS ${PLIX_PLATFORMS})
if(NOT PLIX_PLATFORM IN_LIST PLIX_PLATFORMS)
  string(REPLACE ";" ", " plix_known "${PLIX_PLATFORMS}")
  message(FATAL_ERROR "PLIX_PLATFORM \"${PLIX_PLATFORM}\" is not a platform Plix is built for; "
                      "choose one of: ${plix_known}")
endif()
message(STATUS "Plix platform: ${PLIX_PLATFORM}")

# libopenmpt from a folder (lib/libopenmpt.a, include/) built for a cross
# target from Debian's source by scripts/<target>/deps, or the system's.
set(PLIX_OPENMPT_PREFIX "" CACHE PATH "Folder of libopenmpt built for the target (lib/, include/); empty: the system's")
function(plix_find_openmpt)
  if(TARGET plix_openmpt)
    return()
  endif()
  if(PLIX_OPENMPT_PREFIX)
    if(NOT EXISTS "${PLIX_OPENMPT_PREFIX}/lib/libopenmpt.a")
      message(FATAL_ERROR "PLIX_OPENMPT_PREFIX (${PLIX_OPENMPT_PREFIX}) has no lib/libopenmpt.a; "
                          "scripts/build-${PLIX_PLATFORM} builds it and passes it")
    endif()
    # A static library brings what it links with itself: its pkg-config
    # file's Libs.private (on Windows -lole32 -lrpcrt4; the C++ library is
    # linked anyway).
    set(private_libs "")
    set(pc ${PLIX_OPENMPT_PREFIX}/lib/pkgconfig/libopenmpt.pc)
    if(EXISTS ${pc})
      file(STRINGS ${pc} private_line REGEX "^Libs.private:")
      string(REGEX MATCHALL "-l[^ ]+" private_flags "${private_line}")
      foreach(flag IN LISTS private_flags)
        string(SUBSTRING ${flag} 2 -1 lib)
        if(NOT lib STREQUAL "stdc++")
          list(APPEND private_libs ${lib})
        endif()
      endforeach()
    endif()
    add_library(plix_openmpt INTERFACE IMPORTED GLOBAL)
    target_include_directories(plix_openmpt INTERFACE ${PLIX_OPENMPT_PREFIX}/include)
    target_link_libraries(plix_openmpt INTERFACE ${PLIX_OPENMPT_PREFIX}/lib/libopenmpt.a ${private_libs})
  else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET GLOBAL libopenmpt)
    add_library(plix_openmpt ALIAS PkgConfig::OPENMPT)
  endif()
endfunction()

# SDL2 through pkg-config as PkgConfig::SDL2, for every folder that uses it.
macro(plix_find_sdl2)
  if(NOT TARGET PkgConfig::SDL2)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
  endif()
endmacro()

# Mesa's GL and GLU, for every folder that draws natively.
macro(plix_find_gl)
  if(NOT TARGET OpenGL::GL)
    find_package(OpenGL REQUIRED COMPONENTS OpenGL GLOBAL)
  endif()
  if(NOT GLU_LIBRARY)
    find_library(GLU_LIBRARY GLU REQUIRED)
  endif()
endmacro()
