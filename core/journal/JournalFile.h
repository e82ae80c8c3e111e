// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/journal/JournalBounds.h"
#include "core/journal/LineSink.h"
#include "core/platform/Reason.h"

namespace datacheck {

// The rename journal's file, on the platform's file system. Lines are only
// ever appended, each in one write, so that several programs may share it.
// Its folder is created when missing, for the user alone. Only a regular file
// is a journal: a FIFO, device, folder or symbolic link at `path` is refused
// at once, and so is a journal that another user owns or every user may write
// (JournalOwnedByAnother, JournalWritableByAll). A journal beyond its bounds
// is first moved aside to its rotated file. A line written after one that was
// cut short (a full disk, a killed program) starts on a line of its own.
std::unique_ptr<LineSink> OpenJournalFile(const std::string& path, Reason& error,
                                          const JournalBounds& bounds = {});

// Whether `reason` refuses a journal for what another user could have
// written into it: its lines say which files an undo moves where.
inline bool IsDistrustedJournal(const Reason& reason) {
    return reason.kind == ReasonKind::JournalOwnedByAnother ||
           reason.kind == ReasonKind::JournalWritableByAll;
}

// A journal opened for reading at any offset, so that an undo reads it from
// its end and only as far back as it needs.
class JournalSource {
public:
    virtual ~JournalSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads `count` bytes at `offset` (all of them, within the size); false,
    // with the reason in `error`, when that failed.
    virtual bool ReadAt(std::uint64_t offset, char* data, std::size_t count, Reason& error) = 0;
};

// Nothing when the journal cannot be opened for reading: `error` says why, and
// `missing` whether there is simply no file at `path`. Refuses anything but a
// regular file, without waiting on it, and a journal it distrusts, as
// OpenJournalFile does.
std::unique_ptr<JournalSource> OpenJournalSource(const std::string& path, bool& missing,
                                                 Reason& error);

// The journal's whole text; nothing, with the reason in `error`, when it
// cannot be read.
std::optional<std::string> ReadJournalFile(const std::string& path, Reason& error);

// The user's journal: "datacheck/journal.jsonl" in the user's state folder
// (XDG_STATE_HOME, or ~/.local/state; LOCALAPPDATA on Windows). Nothing when
// the environment names no such folder.
std::optional<std::string> DefaultJournalPath();

// The folder relative paths are taken from, as UTF-8.
std::string CurrentFolder();

}  // namespace datacheck
