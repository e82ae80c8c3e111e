# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages, written once in Markdown (docs/man/*.1.md) and turned into
# roff by pandoc at build time, compressed as Debian's policy wants them
# (gzip -9n: no name or time stamp, so the same source gives the same bytes).
find_program(DATACHECK_PANDOC pandoc)
find_program(DATACHECK_GZIP gzip)

# datacheck_man_page(<name>): build/<preset>/man/<name>.1 and .1.gz from
# docs/man/<name>.1.md, installed into share/man/man1.
function(datacheck_man_page name)
  if(NOT DATACHECK_PANDOC OR NOT DATACHECK_GZIP)
    message(WARNING "pandoc or gzip not found: the manual page ${name}(1) is not built "
                    "(tools/install-deps.sh installs them)")
    return()
  endif()
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${name}.1.md)
  set(page ${CMAKE_BINARY_DIR}/man/${name}.1)
  add_custom_command(
    OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${DATACHECK_PANDOC} --standalone --to man --output ${page} ${source}
    COMMAND ${DATACHECK_GZIP} -9 -n -k -f ${page}
    DEPENDS ${source}
    COMMENT "Manual page ${name}(1)"
    VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
