# SPDX-License-Identifier: GPL-3.0-or-later
# Writes resource-script lines that make PNG images one icon, the first icon of
# the executable (id 1): each image becomes an RT_ICON resource as it is, and an
# RT_GROUP_ICON directory lists them with their sizes. Windows takes PNG images
# in icons, so no conversion and no image tool is needed.
#
#   cmake -DOUTPUT=ProgramIcon.rc "-DPNGS=a.png;b.png" -P WriteIconResource.cmake
if(NOT OUTPUT OR NOT PNGS)
  message(FATAL_ERROR "usage: cmake -DOUTPUT=<file.rc> -DPNGS=<png;...> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

set(rtIcon 3)
set(rtGroupIcon 14)
set(firstImageId 101)

list(LENGTH PNGS count)
set(images "")
set(directory "  0, 1, ${count},  // reserved, icon, number of images\n")
set(id ${firstImageId})
foreach(png IN LISTS PNGS)
  file(READ ${png} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 24 8 chunk)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452")
    message(FATAL_ERROR "${png} is no PNG image")
  endif()
  string(SUBSTRING "${head}" 32 8 widthHex)
  string(SUBSTRING "${head}" 40 8 heightHex)
  math(EXPR width "0x${widthHex}")
  math(EXPR height "0x${heightHex}")
  if(width LESS 1 OR width GREATER 256 OR height LESS 1 OR height GREATER 256)
    message(FATAL_ERROR "${png} is ${width} x ${height}: icons are 1 to 256 pixels wide and high")
  endif()
  file(SIZE ${png} bytes)
  # A directory entry stores 256 as 0; width and height are the bytes of one word.
  math(EXPR sizeWord "(${width} % 256) + (${height} % 256) * 256" OUTPUT_FORMAT HEXADECIMAL)
  string(APPEND images "${id} ${rtIcon} \"${png}\"\n")
  string(APPEND directory
         "  ${sizeWord}, 0, 1, 32, ${bytes}L, ${id},  // ${width} x ${height}\n")
  math(EXPR id "${id} + 1")
endforeach()

# The last entry must not end in a comma.
string(REGEX REPLACE ",(  // [0-9]+ x [0-9]+\n)$" "\\1" directory "${directory}")
set(text "// Written by the build from the program icon's images.\n${images}\n1 ${rtGroupIcon}\nBEGIN\n${directory}END\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT text STREQUAL old)
  file(WRITE ${OUTPUT} "${text}")
endif()
