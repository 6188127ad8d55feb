# The platform layer in the web browser (an emscripten build): the same
# libraries as the native build, with the browser's backends in the place
# of SDL2. Included by CMakeLists.txt of this folder instead of the native
# definitions. See README.md for what each area provides.

add_library(plix_platform_config STATIC config/config.cpp)
target_include_directories(plix_platform_config PUBLIC ${PROJECT_SOURCE_DIR}
                                                PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

add_library(plix_platform_process STATIC process/posix/process.cpp)
target_include_directories(plix_platform_process PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

add_library(plix_platform_file STATIC file/posix/read_file.cpp)
target_include_directories(plix_platform_file PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# Window system, message queue, message boxes, GL context: one canvas on the
# page, WebGL under emscripten's fixed-function GL emulation.
add_library(plix_platform_window STATIC
  window/web/system.cpp
  window/web/window.cpp
  window/web/messages.cpp
  window/web/gl.cpp
  window/web/gl_fixes.cpp)
target_include_directories(plix_platform_window PUBLIC ${PROJECT_SOURCE_DIR}
                                                PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(plix_platform_window PRIVATE plix_platform_config plix_platform_process)
# What every program on this window system links with: the fixed-function
# GL emulation (with gluPerspective), and ASYNCIFY so that SwapBuffers can
# wait for the browser's next frame and MessageBoxA for the page's answer.
# Neither is ever reached through a function pointer, so indirect calls
# need no instrumentation. exit_after_main.js makes main()'s late return
# end the program.
target_link_options(plix_platform_window INTERFACE
  -sLEGACY_GL_EMULATION=1
  -sASYNCIFY=1
  -sASYNCIFY_IGNORE_INDIRECT=1
  -sASYNCIFY_STACK_SIZE=65536
  -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']"
  --post-js ${CMAKE_CURRENT_SOURCE_DIR}/window/web/exit_after_main.js)
set_property(TARGET plix_platform_window APPEND PROPERTY INTERFACE_LINK_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/window/web/exit_after_main.js)

# auxDIBImageLoadA with a decoder of its own (SDL2's BMP reader is not there).
add_library(plix_platform_bitmap STATIC
  bitmap/glaux.cpp
  bitmap/header.cpp
  bitmap/bitfields.cpp
  bitmap/web/decode.cpp
  bitmap/web/image.cpp)
target_include_directories(plix_platform_bitmap PUBLIC ${PROJECT_SOURCE_DIR}
                                                PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(plix_platform_bitmap PRIVATE plix_platform_file)

# FSOUND_*/FMUSIC_* over libopenmpt built for WebAssembly, into Web Audio.
add_library(plix_platform_sound STATIC
  sound/fmod.cpp
  sound/offline_output.cpp
  sound/web/device_output.cpp
  sound/song.cpp
  sound/clock.cpp
  sound/xm_check.cpp)
target_include_directories(plix_platform_sound PUBLIC ${PROJECT_SOURCE_DIR}
                                               PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(plix_platform_sound PUBLIC plix_openmpt
                                          PRIVATE plix_platform_config plix_platform_file)

add_library(plix_platform STATIC start/start.cpp)
target_include_directories(plix_platform PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(plix_platform PUBLIC plix_platform_window plix_platform_bitmap plix_platform_sound
                                    PRIVATE plix_platform_config plix_platform_process)
