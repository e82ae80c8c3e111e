# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening for an optimised native build (what `cpack --preset deb`
# packages): stack protector, fortified functions, a read-only relocation
# table bound at start-up (relro, now); position-independent executables are
# the compiler's default. The flags are dpkg-buildflags' own where it exists,
# else the same by hand. Not for the sanitizer and fuzz builds (their
# instrumentation and -O0 do not mix with fortified functions), not for
# Debug (_FORTIFY_SOURCE needs optimisation), not for the Windows cross build.
# A Debian source package's build gets the flags from dh and turns this off.
option(DATACHECK_HARDENING "Harden an optimised build with Debian's build flags" ON)

# DATACHECK_HARDENED tells the package test whether to expect it.
set(DATACHECK_HARDENED OFF)
string(TOUPPER "${CMAKE_BUILD_TYPE}" datacheck_build_type)
if(NOT DATACHECK_HARDENING
   OR WIN32
   OR DATACHECK_SANITIZE
   OR DATACHECK_SANITIZE_THREADS
   OR DATACHECK_FUZZ
   OR NOT datacheck_build_type MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$")
  return()
endif()

find_program(DATACHECK_DPKG_BUILDFLAGS dpkg-buildflags)
if(DATACHECK_DPKG_BUILDFLAGS)
  # hardening=+all adds bindnow, which dpkg-buildflags leaves out by default.
  # Run from the source root, as dpkg-buildpackage does: its file-prefix map
  # then turns the source's absolute paths into relative ones.
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DATACHECK_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(datacheck_${kind} UNIX_COMMAND "${flags}")
  endforeach()
else()
  set(datacheck_CPPFLAGS -D_FORTIFY_SOURCE=2)
  set(datacheck_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
  set(datacheck_LDFLAGS -Wl,-z,relro -Wl,-z,now)
endif()
set(DATACHECK_HARDENED ON)
add_compile_options(${datacheck_CPPFLAGS} ${datacheck_CXXFLAGS})
add_link_options(${datacheck_LDFLAGS})
list(JOIN datacheck_CPPFLAGS " " cppflags)
list(JOIN datacheck_CXXFLAGS " " cxxflags)
list(JOIN datacheck_LDFLAGS " " ldflags)
message(STATUS "Hardened build: ${cppflags} ${cxxflags} ${ldflags}")
