# Desktop installation: `cmake --install` lays the game out as a desktop program
#   bin/klondike
#   share/klondike/{assets,res,screenshots}
#   share/applications/<id>.desktop, share/metainfo/<id>.metainfo.xml
#   share/icons/hicolor/<N>x<N>/apps/<id>.png
# and `cpack` (or the `package` target) turns the same layout into a .deb.
include(GNUInstallDirs)

set(KLONDIKE_VERSION 1.0.0)
set(KLONDIKE_RELEASE_DATE 2026-12-26)
set(KLONDIKE_APP_ID org.klondike.klondike)
set(KLONDIKE_HOMEPAGE "https://klondike.example.org/" CACHE STRING
    "The game's web page; the metainfo's screenshots are expected under its screenshots/")
set(KLONDIKE_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/klondike)

# The game finds its data from its own binary, so the installed tree can move as a whole.
file(RELATIVE_PATH data_from_bin /${CMAKE_INSTALL_BINDIR} /${KLONDIKE_DATA_INSTALL_DIR})
target_compile_definitions(app PRIVATE KLONDIKE_INSTALLED_DATA="${data_from_bin}")

install(TARGETS klondike RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${KLONDIKE_DATA_INSTALL_DIR}/assets
        PATTERN "*.md" EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/res/ DESTINATION ${KLONDIKE_DATA_INSTALL_DIR}/res)

foreach(n ${KLONDIKE_ICON_SIZES})
  install(FILES ${KLONDIKE_ICON_DIR}/klondike-${n}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps RENAME ${KLONDIKE_APP_ID}.png)
endforeach()

# Screenshots for the software centre, taken from the screen gallery. They are redrawn
# when the art changes, not at every relink of the game, so a code edit costs no gallery
# run; a clean build (as a package build is) always draws them fresh.
set(shot_dir ${CMAKE_BINARY_DIR}/screenshots)
set(gallery_dir ${CMAKE_BINARY_DIR}/screenshots-gallery)
set(shots Menu SingleplayerGameplay GameSummary VsGameplay)
set(shot_captions "The menu" "A draw-one deal in play" "The summary after a win" "A versus battle")
set(shot_files "")
set(KLONDIKE_SCREENSHOTS_XML "")
foreach(shot caption IN ZIP_LISTS shots shot_captions)
  string(TOLOWER ${shot} file)
  list(APPEND shot_files ${shot_dir}/${file}.png)
  set(type "")
  if(shot STREQUAL "Menu")
    set(type " type=\"default\"")
  endif()
  string(APPEND KLONDIKE_SCREENSHOTS_XML
         "    <screenshot${type}>\n      <caption>${caption}</caption>\n"
         "      <image type=\"source\" width=\"1280\" height=\"720\">${KLONDIKE_HOMEPAGE}screenshots/${file}.png</image>\n"
         "    </screenshot>\n")
endforeach()
add_custom_command(
  OUTPUT ${shot_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${shot_dir}
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:klondike> -DGALLERY=${gallery_dir} -DOUT=${shot_dir}
          "-DSHOTS=${shots}" -P ${CMAKE_CURRENT_LIST_DIR}/Screenshots.cmake
  DEPENDS ${CMAKE_BINARY_DIR}/res.stamp ${CMAKE_CURRENT_LIST_DIR}/Screenshots.cmake
  COMMENT "Taking the software centre's screenshots from the gallery"
  VERBATIM)
add_custom_target(store_screenshots ALL DEPENDS ${shot_files})
add_dependencies(store_screenshots klondike generated_assets)
install(FILES ${shot_files} DESTINATION ${KLONDIKE_DATA_INSTALL_DIR}/screenshots)

set(desktop_file ${CMAKE_BINARY_DIR}/desktop/${KLONDIKE_APP_ID}.desktop)
set(metainfo_file ${CMAKE_BINARY_DIR}/desktop/${KLONDIKE_APP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/klondike.desktop.in ${desktop_file} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/metainfo.xml.in ${metainfo_file} @ONLY)
install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
