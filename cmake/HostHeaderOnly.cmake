# SPDX-License-Identifier: GPL-3.0-or-later
# A cross build cannot use the host's package configurations of header-only
# libraries as they are: they put all of /usr/include on the include path, where
# glibc's headers would shadow the target's. Each library gets a folder in the
# build tree holding only a link to its own headers, and an imported target of
# the name its package would give.
function(datacheck_host_header_only target header_dir)
  get_filename_component(name ${header_dir} NAME)
  set(root ${CMAKE_BINARY_DIR}/host-headers/${target})
  string(REPLACE "::" "_" root ${root})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${header_dir} ${root}/${name} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${root})
endfunction()

# Makes find_package(<package>) succeed for targets this build defines itself.
function(datacheck_provide_package package)
  set(dir ${CMAKE_BINARY_DIR}/provided-packages/${package})
  file(WRITE ${dir}/${package}Config.cmake "# Targets are defined by the build itself.\n")
  set(${package}_DIR ${dir} CACHE PATH "Provided by the build" FORCE)
endfunction()
