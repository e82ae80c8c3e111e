# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer (NSIS, through Debian's makensis) and a ZIP of the same
# programs: cpack --preset windows writes datacheck-<version>-win64.exe and
# datacheck-<version>-win64.zip. The installer puts both programs into
# Program Files\datacheck\bin, gives the desktop program a Start-menu entry
# (its icon is the executable's own) and an uninstaller that removes
# everything it put there. Both show and hold the licence.
set(CPACK_PACKAGE_NAME datacheck)
set(CPACK_PACKAGE_VENDOR datacheck)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Verifies data files by their headers and renames those whose name or size is wrong")
set(CPACK_PACKAGE_FILE_NAME datacheck-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY datacheck)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY datacheck)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_STRIP_FILES ON)

# The licence, shown by the installer before it installs (NSIS takes a .txt)
# and installed with the programs, as the ZIP holds it too, beside the notices
# of the libraries linked in. Windows line ends, for Notepad and the
# installer's page.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/THIRD-PARTY-NOTICES.txt
               ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt
        DESTINATION .)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)

# A 64-bit Unicode installer, like the programs (Debian's makensis has the
# amd64-unicode stubs; a 32-bit installer would not run where no 32-bit Windows
# layer is, as under a 64-bit-only Wine). CPack has no setting of its own for
# the target; its script takes the compressor's line as it stands.
set(CPACK_NSIS_COMPRESSOR "lzma\n  Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# Also the name of the Start-menu folder.
set(CPACK_NSIS_PACKAGE_NAME datacheck)
set(CPACK_NSIS_DISPLAY_NAME "datacheck ${PROJECT_VERSION}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# CPack's uninstaller removes Software\<vendor>\<key> but not the vendor's key
# above it, which would stay behind empty; it goes once the uninstall is done.
# (CPack's configuration file reads the text once more: a backslash is doubled.)
set(CPACK_NSIS_DEFINES [=[
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX 'Software\\datacheck'
FunctionEnd]=])
if(TARGET datacheck)
  # Start menu: datacheck\<the application title>.lnk, pointing at
  # bin\datacheck.exe (the installer is Unicode, its script UTF-8).
  set(CPACK_PACKAGE_EXECUTABLES datacheck "用于特定数据大小检查")
  set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\datacheck.exe")
endif()
include(CPack)
