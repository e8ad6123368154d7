# The browser build (cmake --preset web, through scripts/web.sh): the same modules, with
# the browser's fetch in place of libcurl, worker threads in place of the host's, and the
# game linked into a page's .js, .wasm and packed data in KLONDIKE_WEB_SITE_DIR.

set(KLONDIKE_WEB_SITE_DIR ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Folder the page is written to")
# The card art and sounds are generated on the host (tools/cardgen needs cairo); the
# browser packs the host's smaller copy of them (tools/respack: opaque pictures as JPEG).
set(KLONDIKE_WEB_RES_DIR ${CMAKE_SOURCE_DIR}/build/release/web-res CACHE PATH "Generated resources to pack")
# The application icons drawn on the host too (cardgen --icons); the page uses two sizes.
set(KLONDIKE_WEB_ICON_DIR ${CMAKE_SOURCE_DIR}/build/release/icons CACHE PATH "Generated application icons")
# The threads the game starts at once (decoding on every core up to 8, animated backs,
# the SDK's and SDL's own) come from a pool made before main: a thread the page had to
# start later would wait for the main thread, which is waiting for it.
set(KLONDIKE_WEB_THREADS 32 CACHE STRING "Worker threads made before the game starts")
option(KLONDIKE_WEB_CHECKS "Link the runtime's own checks in (assertions, stack overflow)" OFF)

# Every object shares the wasm memory with the workers; the game catches exceptions
# (JSON, SQLite).
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
# Routines hand control from one coroutine to the next as a tail call; this compiler
# needs the browser's tail calls for that.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# What this toolchain's standard library lacks, for the whole build.
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/compat/WebCompat.h"
                    "SHELL:-isystem ${CMAKE_CURRENT_LIST_DIR}/compat/include" -Wno-deprecated-experimental-coroutine)

# The libraries are static here, and SDL's companions name only their static targets.
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

# rlottie's package carries the link flags of its shared library (a version script).
set_property(TARGET rlottie::rlottie PROPERTY INTERFACE_LINK_LIBRARIES "")

# Downloads go through the browser: no HTTP library to link.
set(KLONDIKE_HTTP_LIBS "")

function(_klondike_web_site)
  if(NOT TARGET klondike)
    return()
  endif()
  if(NOT EXISTS ${KLONDIKE_WEB_RES_DIR})
    message(FATAL_ERROR "No generated resources in ${KLONDIKE_WEB_RES_DIR}: build the host's "
                        "web_resources first (scripts/web.sh does)")
  endif()
  set(icons ${KLONDIKE_WEB_ICON_DIR}/klondike-192.png ${KLONDIKE_WEB_ICON_DIR}/klondike-512.png)
  foreach(icon ${icons})
    if(NOT EXISTS ${icon})
      message(FATAL_ERROR "No ${icon}: build the host's app_icons first (scripts/web.sh does)")
    endif()
  endforeach()
  set(fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
            /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
  # The first start downloads the first screens' and the default designs' files; the
  # rest goes into the packages the page fetches once the menu shows (web/packages.py).
  set(stage ${CMAKE_BINARY_DIR}/web-first)
  set(sources ${KLONDIKE_WEB_RES_DIR}@/res ${CMAKE_SOURCE_DIR}/assets@/assets)
  foreach(f ${fonts})
    list(APPEND sources ${f}@${f})
  endforeach()
  add_custom_target(web_packages
    COMMAND python3 ${CMAKE_SOURCE_DIR}/web/packages.py ${stage} ${KLONDIKE_WEB_SITE_DIR} ${sources}
    BYPRODUCTS ${stage}.list
    COMMENT "Splitting the game's files into the first start's and the later packages"
    VERBATIM)
  add_dependencies(klondike web_packages)
  set_property(TARGET klondike APPEND PROPERTY LINK_DEPENDS ${stage}.list)
  # SHELL: keeps each option with its value (CMake folds repeated options together).
  set(pack "SHELL:--preload-file ${stage}@/")
  set_target_properties(klondike PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KLONDIKE_WEB_SITE_DIR})
  target_link_options(klondike PRIVATE
    ${pack}
    -sPTHREAD_POOL_SIZE=${KLONDIKE_WEB_THREADS}
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sMAXIMUM_MEMORY=2147483648
    # The downloads never use the fetch runtime's own cache in the browser's storage, whose
    # opening would hold up the start.
    -sMAX_WEBGL_VERSION=2 -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -sFORCE_FILESYSTEM=1
    -sENVIRONMENT=web,worker -sEXIT_RUNTIME=0
    # SDL's audio calls these from its inline JavaScript, which the linker does not see
    # (a file: their names start with $, which the shell would expand).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_FUNCTION_LIST_DIR}/library-funcs.json
    "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"addRunDependency\",\"removeRunDependency\"]"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js")
  if(KLONDIKE_WEB_CHECKS)
    target_link_options(klondike PRIVATE -sASSERTIONS=2 -sSTACK_OVERFLOW_CHECK=2 -sPTHREAD_POOL_SIZE_STRICT=2)
  endif()
  set_property(TARGET klondike APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js)
  # Our own page, manifest and icons sit beside the game's files.
  add_custom_command(TARGET klondike POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/web/site ${KLONDIKE_WEB_SITE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${icons} ${KLONDIKE_WEB_SITE_DIR}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/web/stamp.py ${KLONDIKE_WEB_SITE_DIR}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/web/compress.py ${KLONDIKE_WEB_SITE_DIR}
    VERBATIM)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _klondike_web_site)
