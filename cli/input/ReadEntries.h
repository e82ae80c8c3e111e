// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/input/ShardedList.h"
#include "core/platform/FileSystem.h"

namespace datacheck::cli {

// The entries of a run: `paths` (those on the command line), then those of
// each list file in turn ("-" is `in`), each with the platform's `separator`.
// `nulSeparated`: a list's paths are each ended by a NUL, not lines.
// With `folders` (--recursive), an entry that is a folder there stands for
// the files below it (ExpandFolder). False, with the message written to
// `err`, when a list or such a folder cannot be read.
bool ReadEntries(const std::vector<std::string>& paths, const std::vector<std::string>& listFiles,
                 bool nulSeparated, std::istream& in, std::ostream& err, char separator,
                 ShardedList& list, FileSystem* folders = nullptr);

}  // namespace datacheck::cli
