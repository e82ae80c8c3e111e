#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/journal/LineSink.h"

namespace datacheck {

// The rename journal's file, on the platform's file system. Lines are only
// ever appended, each in one write, so that several programs may share it.
// Its folder is created when missing.
std::unique_ptr<LineSink> OpenJournalFile(const std::string& path, std::string& error);

// The journal's whole text; nothing, with the reason in `error`, when it
// cannot be read.
std::optional<std::string> ReadJournalFile(const std::string& path, std::string& error);

// The user's journal: "datacheck/journal.jsonl" in the user's state folder
// (XDG_STATE_HOME, or ~/.local/state; LOCALAPPDATA on Windows). Nothing when
// the environment names no such folder.
std::optional<std::string> DefaultJournalPath();

// The folder relative paths are taken from, as UTF-8.
std::string CurrentFolder();

}  // namespace datacheck
