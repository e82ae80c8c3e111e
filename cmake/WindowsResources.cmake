# SPDX-License-Identifier: GPL-3.0-or-later
# Windows resources of the executables: the shared version block, and for the
# desktop program its icon, made at build time from the icon's PNG images.
enable_language(RC)
set(DATACHECK_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../app/windows)
get_filename_component(DATACHECK_RESOURCE_DIR ${DATACHECK_RESOURCE_DIR} ABSOLUTE)

# datacheck_windows_resources(<target> <script.rc> [ICON <png>...])
function(datacheck_windows_resources target script)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ICON")
  get_filename_component(script ${script} ABSOLUTE)
  target_sources(${target} PRIVATE ${script})
  set(includes ${DATACHECK_RESOURCE_DIR})
  # The resource compiler reports no included files to the build tool.
  set(depends ${DATACHECK_RESOURCE_DIR}/VersionInfo.rc)
  if(arg_ICON)
    set(dir ${CMAKE_BINARY_DIR}/resources/${target})
    add_custom_command(
      OUTPUT ${dir}/ProgramIcon.rc
      COMMAND ${CMAKE_COMMAND} -DOUTPUT=${dir}/ProgramIcon.rc "-DPNGS=${arg_ICON}"
              -P ${CMAKE_SOURCE_DIR}/cmake/WriteIconResource.cmake
      DEPENDS ${arg_ICON} ${CMAKE_SOURCE_DIR}/cmake/WriteIconResource.cmake
      COMMENT "Icon resource of ${target}"
      VERBATIM)
    # The target may live in another folder, which would not see the command's
    # output otherwise.
    add_custom_target(${target}_icon_resource DEPENDS ${dir}/ProgramIcon.rc)
    add_dependencies(${target} ${target}_icon_resource)
    # The images are read by the resource compiler as well.
    list(APPEND depends ${dir}/ProgramIcon.rc ${arg_ICON})
    list(APPEND includes ${dir})
  endif()
  set_source_files_properties(${script} TARGET_DIRECTORY ${target} PROPERTIES
                              OBJECT_DEPENDS "${depends}")
  target_include_directories(${target} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${includes}>)
endfunction()
