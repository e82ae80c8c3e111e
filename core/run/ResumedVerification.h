// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "core/journal/JournalRecord.h"
#include "core/journal/JournalWriter.h"
#include "core/run/ResumeChecker.h"
#include "core/run/VerificationRun.h"

namespace datacheck {

// What a run cut short left to go on from (see ResumableRun).
struct CutRun {
    JudgedTurns& judged;  // the turns its checkpoint holds, at most the list's count
    const std::vector<JournalRecord>& renamesAfter;
    std::string run;
    std::string workingFolder;
};

// RunVerification for a run cut short over the same list: the list walked
// from the top as that run walked it, so that its statuses, exchanges and
// observer's reports are those of one run that was never cut (ResumeChecker).
// The entries after the checkpoint are read ahead as RunVerification reads
// them. `options.journal` goes on with the cut run's renames.
RunResult ResumeVerification(FileList& list, RunHost& host, FileSystem& fs, VerifyOptions options,
                             RunObserver* observer, int readers, const CutRun& cut,
                             JournalWriter* journal);

}  // namespace datacheck
