# The .deb: `cpack -G DEB` in a build folder, or `cmake --build --preset release --target package`.
set(KLONDIKE_MAINTAINER "The Klondike developers <klondike@example.org>" CACHE STRING "The package's maintainer")

# Debian wants a changelog and a copyright file beside every package's documentation.
set(doc_dir ${CMAKE_BINARY_DIR}/desktop/doc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${doc_dir}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${doc_dir}/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/klondike.6 ${doc_dir}/klondike.6 COPYONLY)
add_custom_command(
  OUTPUT ${doc_dir}/changelog.gz ${doc_dir}/klondike.6.gz
  COMMAND gzip -9nkf ${doc_dir}/changelog ${doc_dir}/klondike.6
  DEPENDS ${doc_dir}/changelog ${doc_dir}/klondike.6
  VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${doc_dir}/changelog.gz ${doc_dir}/klondike.6.gz)
install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${doc_dir}/klondike.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME klondike)
set(CPACK_PACKAGE_VERSION ${KLONDIKE_VERSION})
set(CPACK_PACKAGE_VENDOR "The Klondike developers")
set(CPACK_PACKAGE_CONTACT ${KLONDIKE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "patience card game with draw-one and draw-three deals")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The classic Klondike solitaire: build the four foundations from ace to king,\n"
    "drawing one or three cards at a time, with undo, hints, auto-solve, a score\n"
    "and a clock. Versus battles, daily rewards, card designs, trophies and\n"
    "statistics. Plays with the mouse, the keyboard or a game pad.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KLONDIKE_HOMEPAGE})
# Libraries come from dpkg-shlibdeps; the fonts are opened by path, so no linker sees them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei")
# The art is PNG already: a stronger compressor only makes the build slower.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# Debian keeps games in /usr/games; the installed tree is the same otherwise, so the data
# stays one folder up from the binary.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianGames.cmake)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
