// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal/JournalRecord.h"
#include "core/platform/Reason.h"

namespace datacheck {

// The list a run walks, as its first line names it.
struct ListOfRun {
    std::string fingerprint;  // ListFingerprint::Hex of the whole list
    std::uint64_t entries = 0;
    std::string shard;   // "K/N", empty for the whole list
    std::string folder;  // the working folder relative paths are taken from
};

// The last run over a list, as far as its journal tells what it did.
struct ResumableRun {
    std::string run;               // its id
    std::uint64_t lastRename = 0;  // the number of the last rename written down
    // Its last checkpoint: entries judged, the bytes of their outcomes in the
    // checkpoint file, renames written down by then. All 0 without one.
    std::uint64_t judged = 0;
    std::uint64_t bytes = 0;
    std::string digest;
    std::uint64_t renamesThen = 0;
    std::optional<int> finished;  // the exit status, once it finished
    std::string report;           // then: the digest of its report
    // The renames written down after renames number `after` (renamesThen,
    // or 0 where the checkpoint cannot be read) and not told refused, in
    // order: made, half made or not made, as the files' identities tell.
    std::vector<JournalRecord> RenamesAfter(std::uint64_t after) const;

    // The journal's text and the lines of the run after its first that are
    // no checkpoint: a long run's renames are decoded only when asked for.
    std::shared_ptr<const std::string> text;
    std::vector<std::string_view> lines;
};

// The last run in `text` (a journal's lines) that walked `list` (no undo),
// and what it did.
std::optional<ResumableRun> LastRunOverList(std::shared_ptr<const std::string> text,
                                            const ListOfRun& list);

// The same, read from the journal at `journalPath` and its rotated file.
// Nothing also when there is no journal; false, with the reason in `error`,
// when it could not be read.
bool FindLastRunOverList(const std::string& journalPath, const ListOfRun& list,
                         std::optional<ResumableRun>& found, Reason& error);

}  // namespace datacheck
