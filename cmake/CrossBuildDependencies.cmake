# SPDX-License-Identifier: GPL-3.0-or-later
# Dependencies of a cross build for Windows, taken from the host's Debian
# packages: header-only libraries straight from their headers, GoogleTest built
# from the sources Debian's googletest package ships.
include(${CMAKE_CURRENT_LIST_DIR}/HostHeaderOnly.cmake)

set(DATACHECK_HOST_INCLUDE_DIR /usr/include CACHE PATH "Where the host's header-only libraries are")
datacheck_host_header_only(CLI11::CLI11 ${DATACHECK_HOST_INCLUDE_DIR}/CLI)
datacheck_provide_package(CLI11)
datacheck_host_header_only(nlohmann_json::nlohmann_json ${DATACHECK_HOST_INCLUDE_DIR}/nlohmann)
datacheck_provide_package(nlohmann_json)

if(DATACHECK_BUILD_TESTS)
  set(DATACHECK_GOOGLETEST_SOURCE_DIR /usr/src/googletest
      CACHE PATH "GoogleTest sources to build for the target")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(${DATACHECK_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
  datacheck_provide_package(GTest)
endif()
