# The browser build: Debian's emscripten, with the libraries scripts/web-deps.sh built
# from Debian's source packages (build/web-deps/emscripten-<version>/prefix).
set(_em_root /usr/share/emscripten)
if(NOT EXISTS ${_em_root}/cmake/Modules/Platform/Emscripten.cmake)
  message(FATAL_ERROR "emscripten is not installed: run scripts/web.sh, which installs it")
endif()
include(${_em_root}/cmake/Modules/Platform/Emscripten.cmake)

file(READ ${_em_root}/emscripten-version.txt _em_version)
string(STRIP "${_em_version}" _em_version)
string(REPLACE "\"" "" _em_version "${_em_version}")
get_filename_component(_source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(KLONDIKE_WEB_DEPS ${_source_dir}/build/web-deps/emscripten-${_em_version}/prefix
    CACHE PATH "Prefix of the libraries built for the browser")
if(NOT EXISTS ${KLONDIKE_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "No browser libraries in ${KLONDIKE_WEB_DEPS}: run scripts/web-deps.sh")
endif()
# Ahead of the sysroot, whose SDL2 package stands for the SDL2 "port" (a download).
list(PREPEND CMAKE_FIND_ROOT_PATH ${KLONDIKE_WEB_DEPS})
list(APPEND CMAKE_PREFIX_PATH ${KLONDIKE_WEB_DEPS})
# Header-only libraries found by include path alone (tweeny).
set(CMAKE_CXX_FLAGS_INIT "-isystem ${KLONDIKE_WEB_DEPS}/include")
