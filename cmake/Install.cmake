# The installed game and its Debian package: the binary in bin/, paka.pak in
# share/korvala/, a desktop entry that starts the game in that folder (paka.pak is
# read from the current folder), the icon in the hicolor theme and AppStream metadata.
#   cmake --install build --prefix DIR
#   (cd build && cpack -G DEB)
include(GNUInstallDirs)

set(KORVALA_APP_ID org.korvala.korvala)
set(KORVALA_RELEASE_DATE 2026-12-14)
set(KORVALA_SCREENSHOTS_URL "https://korvala.example/docs/screens" CACHE STRING
    "Web folder where docs/screens is published; the AppStream screenshots point there")

install(TARGETS korvala RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/paka.pak DESTINATION ${CMAKE_INSTALL_DATADIR}/korvala)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

configure_file(${CMAKE_SOURCE_DIR}/dist/korvala.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${KORVALA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${KORVALA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The desktop entry names absolute paths under the prefix, which `cmake --install
# --prefix` may change, so it is written when installing.
install(CODE "
  set(KORVALA_BINARY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/korvala\")
  set(KORVALA_PACKAGE_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/korvala\")
  configure_file(\"${CMAKE_SOURCE_DIR}/dist/korvala.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/dist/${KORVALA_APP_ID}.desktop\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/dist/${KORVALA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_PACKAGE_NAME korvala)
set(CPACK_PACKAGE_VENDOR "The Korvala developers")
set(CPACK_PACKAGE_CONTACT "Korvala maintainers <maintainers@users.noreply.c-seed-861e398a.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "aerial shoot-'em-up over the sea and the islands")
set(CPACK_PACKAGE_DESCRIPTION "Fly one plane over a scrolling landscape of sea, islands and clouds, \
choose one of five guns and shoot down the enemy waves. The campaign is told through mails. \
All texts of the game are in Latvian.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY korvala)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (package dpkg-dev) lists every library the binary links with its
# least version; without it the SDL libraries are named by hand.
find_program(KORVALA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KORVALA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libsdl2-image-2.0-0, libsdl2-mixer-2.0-0, libx11-6")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
