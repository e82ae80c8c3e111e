// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/journal/JournalRecord.h"
#include "core/journal/JournalWriter.h"
#include "core/run/CutRunDisk.h"
#include "core/run/FileChecker.h"

namespace datacheck {

// The outcome of one turn of a run cut short, as its checkpoint holds it.
struct JudgedTurn {
    bool exists = false;  // the file was there: `report` tells its fate
    Reason whyMissing;
    FileReport report;
};

// The turns a checkpoint holds, in the order they were taken.
class JudgedTurns {
public:
    virtual ~JudgedTurns() = default;
    virtual std::uint64_t Count() const = 0;
    virtual JudgedTurn Next() = 0;
};

// How a resumed run looks at its paths, so that it ends as the run cut short
// would have ended. The turns the checkpoint holds are answered from it and
// nothing is read. After them, `rest` (which has the paths of the remaining
// entries, in order) is asked for every path, so that its reading ahead stays
// in step; but where the cut run wrote a rename down after its checkpoint,
// the journal decides: a file the cut run renamed is that rename's outcome,
// judged from its new name under the old one (a rename stopped half way is
// finished first), a name that one of those renames created only later
// is missing at the turns before, and one it freed later is taken then (the
// disk's part, CutRunDisk). Names are compared as CutRunDisk::Key does. A
// rename written down but not made is told so in the journal and made now.
class ResumeChecker final : public FileChecker {
public:
    // `renamesAfter` as ResumableRun has them, of run `run`, and `fs` made
    // from them (which `rest` reads through too); `journal` writes the
    // resumed run's lines.
    ResumeChecker(CutRunDisk& fs, JudgedTurns& judged, FileChecker& rest,
                  const std::vector<JournalRecord>& renamesAfter, std::string run,
                  JournalWriter* journal);

    bool Exists(const std::string& path) override;
    FileReport Verify(const std::string& path) override;
    Reason WhyMissing() const override;

private:
    enum class Answer { Judged, Renamed, Rest };
    // Whether the rename `r` of the cut run was made, finishing it if it
    // stopped half way.
    bool Made(const JournalRecord& r, const std::string& path);

    CutRunDisk& fs_;
    JudgedTurns& judged_;
    FileChecker& rest_;
    std::string run_;
    JournalWriter* journal_;
    char separator_;
    std::uint64_t replayed_ = 0;
    // The renames not yet met, by their old name; and the numbers of those
    // that create each new name.
    std::multimap<std::string, JournalRecord> byOld_;
    std::map<std::string, std::set<std::uint64_t>> created_;
    Answer answer_ = Answer::Rest;
    JudgedTurn turn_;
};

}  // namespace datacheck
