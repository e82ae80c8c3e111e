# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop program on Windows: a program of the graphical subsystem (no
# console window opens with it), one static executable that holds Qt's windows
# platform plugin and the Windows styles, and Qt's Chinese catalogue compiled in
# (no Qt catalogues are installed beside it).
set_target_properties(datacheck PROPERTIES WIN32_EXECUTABLE ON)
# Static plugins are imported by Qt's build functions (Q_IMPORT_PLUGIN in a
# generated source); the image-format plugins are left out: the program's
# images are PNG, which Qt Gui reads itself.
qt_import_plugins(datacheck
  INCLUDE Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin
  EXCLUDE_BY_TYPE imageformats)

# Debian's qt6-translations-l10n; the same catalogue the Linux program loads
# from the system. On the library, so that the Windows UI tests see it too.
find_file(DATACHECK_QT_CATALOGUE qtbase_zh_CN.qm
  PATHS ${QT_HOST_PATH}/share/qt6/translations /usr/share/qt6/translations
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(DATACHECK_QT_CATALOGUE)
  get_filename_component(catalogueDir ${DATACHECK_QT_CATALOGUE} DIRECTORY)
  qt_add_resources(datacheck_ui datacheck_qt_catalogue PREFIX /i18n BASE ${catalogueDir}
                   FILES ${DATACHECK_QT_CATALOGUE})
else()
  message(WARNING "qtbase_zh_CN.qm not found (package qt6-translations-l10n): "
                  "the file dialog's own texts stay English in datacheck.exe")
endif()
