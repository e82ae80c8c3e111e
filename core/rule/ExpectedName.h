// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace datacheck {

// The pieces of the name a data file must bear and how it joins its folder.
// Paths are UTF-8; the folder separator is the platform's ('/' or '\\').

// Exactly one "0" goes before any number below 1000: 234 -> "0234", 7 -> "07",
// 0 -> "00", -7 -> "0-7"; 1000 and above stand as they are.
std::string NumberPart(std::int32_t nameNumber);

// 0 stands for "05"; any other value is its decimal form.
std::string ExtensionText(std::int32_t extensionNumber);

// NameCode, separator, number part, ".", extension text.
std::string NamePart(std::string_view nameCode, char separator, std::int32_t nameNumber,
                     std::int32_t extensionNumber);

// The path up to its last separator, without it ("E:" for "E:\\x", "" for "/x").
// A path without any separator has no folder part.
std::string_view FolderPart(std::string_view path, char folderSeparator);

// The folder part of `path` and `namePart`, joined by exactly one separator. When
// the path has no separator the name stays in the same (current) folder; with
// "\\" that includes a drive's current folder ("Z:x" gives "Z:n").
std::string SiblingPath(std::string_view path, char folderSeparator, std::string_view namePart);

// True when `name` may stand as one file name on Windows (and so on Linux too):
// no control characters and none of < > : " / \ | ? *.
bool IsAcceptableFileName(std::string_view name);

}  // namespace datacheck
