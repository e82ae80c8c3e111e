# SPDX-License-Identifier: GPL-3.0-or-later
# The static Qt for Windows that tools/build-qt-windows.sh builds from Debian's
# qt6-base source. It is looked for in DATACHECK_QT_WINDOWS (a CMake or an
# environment variable), else where the script installs it by default. A
# finished install holds the file .complete.
#
# datacheck_find_cross_built_qt(<found-var>) sets <found-var> to TRUE and makes
# find_package(Qt6) find that Qt when it is there.
set(DATACHECK_QT_WINDOWS_VERSION 6.4.2)

function(datacheck_cross_built_qt_prefix out)
  if(DATACHECK_QT_WINDOWS)
    set(prefix ${DATACHECK_QT_WINDOWS})
  elseif(NOT "$ENV{DATACHECK_QT_WINDOWS}" STREQUAL "")
    set(prefix $ENV{DATACHECK_QT_WINDOWS})
  elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(prefix $ENV{XDG_CACHE_HOME}/datacheck/qt6-windows-${DATACHECK_QT_WINDOWS_VERSION})
  else()
    set(prefix $ENV{HOME}/.cache/datacheck/qt6-windows-${DATACHECK_QT_WINDOWS_VERSION})
  endif()
  set(${out} ${prefix} PARENT_SCOPE)
endfunction()

macro(datacheck_find_cross_built_qt found)
  datacheck_cross_built_qt_prefix(_datacheck_qt_prefix)
  if(EXISTS ${_datacheck_qt_prefix}/.complete)
    set(${found} TRUE)
    message(STATUS "Qt for Windows: ${_datacheck_qt_prefix}")
    # The cross build finds packages only below its root paths; Qt's prefix
    # becomes one, with its lib/cmake as the place of Qt's packages (a prefix
    # equal to a root path would be joined to it, not taken as it is).
    list(PREPEND CMAKE_FIND_ROOT_PATH ${_datacheck_qt_prefix})
    list(PREPEND CMAKE_PREFIX_PATH ${_datacheck_qt_prefix}/lib/cmake)
    # moc, rcc and uic run on the build machine: Debian's qt6-base-dev-tools,
    # of the same version.
    set(QT_HOST_PATH /usr CACHE PATH "Qt's host tools for the cross build")
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake
        CACHE PATH "Package configurations of Qt's host tools")
  else()
    set(${found} FALSE)
    message(STATUS "Qt for Windows: none in ${_datacheck_qt_prefix} "
                   "(tools/build-qt-windows.sh builds it); the desktop program is left out")
  endif()
  unset(_datacheck_qt_prefix)
endmacro()
