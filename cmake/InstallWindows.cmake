# The Windows game: korvala.exe with paka.pak, config.ini, the README and the licence
# texts beside it, packed by CPack as a portable zip (the player's files stay beside
# korvala.exe) and as an NSIS installer (a Start menu entry; the player's files in
# %APPDATA%\Korvala, which the installer's mark beside korvala.exe asks for).
#   (cd build-windows && cpack)   # korvala-VERSION-win64.zip and korvala-VERSION-win64.exe

install(TARGETS korvala RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/paka.pak ${CMAKE_SOURCE_DIR}/dist/windows/config.ini DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
# The licences of what korvala.exe holds (SDL2, SDL2_image, SDL2_mixer, the MinGW-w64
# runtime), which scripts/windows collects from their Debian packages.
set(KORVALA_LICENCES "" CACHE PATH "Folder with the licence texts of the libraries linked into korvala.exe")
if(KORVALA_LICENCES)
  install(DIRECTORY ${KORVALA_LICENCES}/ DESTINATION licences PATTERN all.txt EXCLUDE)
endif()

set(CPACK_PACKAGE_NAME korvala)
set(CPACK_PACKAGE_VENDOR "The Korvala developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Korvala, an aerial shoot-'em-up over the sea and the islands")
set(CPACK_PACKAGE_FILE_NAME korvala-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Korvala)
set(CPACK_PACKAGE_ICON ${KORVALA_ICON_FILE})
set(CPACK_STRIP_FILES TRUE)
set(CPACK_GENERATOR ZIP NSIS)
# The NSIS lines below reach the installer script as written.
set(CPACK_VERBATIM_VARIABLES ON)
# The zip unpacks into a folder of its own.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

# A 64-bit installer for the 64-bit game (NSIS's amd64 stub, chosen at the top of the
# installer's script): it needs no 32-bit subsystem, which a 64-bit-only Wine lacks.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_PACKAGE_NAME Korvala)
set(CPACK_NSIS_DISPLAY_NAME Korvala)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${KORVALA_ICON_FILE})
set(CPACK_NSIS_MUI_UNIICON ${KORVALA_ICON_FILE})
set(CPACK_NSIS_INSTALLED_ICON_NAME korvala.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
if(KORVALA_LICENCES AND EXISTS ${KORVALA_LICENCES}/all.txt)
  set(CPACK_RESOURCE_FILE_LICENSE ${KORVALA_LICENCES}/all.txt)
endif()
# The mark that makes the game keep the player's files in %APPDATA%\Korvala; the
# uninstaller removes what it installed and leaves that folder alone.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  FileOpen $0 \"$INSTDIR\\installed.txt\" w
  FileWrite $0 \"Installed by the Korvala installer: settings, replays and screenshots are kept in %APPDATA%\\Korvala.$\\r$\\n\"
  FileClose $0
")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  Delete \"$INSTDIR\\installed.txt\"
")
# The Start menu entry starts the game in its folder, where paka.pak is.
set(CPACK_NSIS_CREATE_ICONS_EXTRA "
  SetOutPath \"$INSTDIR\"
  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Korvala.lnk\" \"$INSTDIR\\korvala.exe\" \"\" \"$INSTDIR\\korvala.exe\" 0
")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "
  Delete \"$SMPROGRAMS\\$MUI_TEMP\\Korvala.lnk\"
")
include(CPack)
