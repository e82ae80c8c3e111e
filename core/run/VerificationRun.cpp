// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/VerificationRun.h"

#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "core/run/ReadAheadChecker.h"
#include "core/text/PathUpToNul.h"

namespace datacheck {

RunResult RunVerification(FileList& list, RunHost& host, FileSystem& fs, VerifyOptions options,
                          RunObserver* observer, int readers, ReaderKind kind) {
    if (list.Count() == 0) {
        host.AddCommand();
        return RunResult{.ranAddCommand = true};
    }
    if (kind == ReaderKind::Automatic) {
        kind = ReaderKindFromEnvironment();
    }
    // An optional lets the try cover the construction alone; the walk below handles a failed
    // allocation itself, entry by entry.
    std::optional<ReadAheadChecker> checker;
    try {
        // The paths are taken from the very list the run walks, so the reading
        // ahead and the run's turns meet in the same order.
        checker.emplace(fs, list, options, readers, ReadAheadChecker::ThreadStarter{}, kind);
    } catch (const std::bad_alloc&) {
        return RunResult{.stopped = true, .outOfMemory = true, .notReached = list.Count()};
    }
    return WalkFileList(list, host, *checker, observer);
}

RunResult WalkFileList(FileList& list, RunHost& host, FileChecker& checker, RunObserver* observer) {
    RunResult result;
    if (list.Count() == 0) {
        host.AddCommand();
        result.ranAddCommand = true;
        return result;
    }
    int failed = 0;
    // One path's storage for every turn: the list hands over its own text
    // where it can, and no turn allocates for its path once one was as long.
    std::string path;
    std::string captionStorage;
    for (int i = 0; i < list.Count(); ++i) {
        if (host.StopRequested()) {
            result.stopped = true;
            result.notReached = list.Count() - i;
            break;
        }
        const EntryStatus before = list.Status(i);
        try {
            if (observer) {
                observer->TurnBegins(i, list.Count());
            }
            list.SetStatus(i, EntryStatus::Missing);
            path.assign(list.CaptionView(i, captionStorage));
            CutAtNul(path);
            if (!checker.Exists(path)) {
                list.SetStatus(i, EntryStatus::Missing);
                ++result.missing;
                if (observer) {
                    observer->Missing(i, checker.WhyMissing());
                }
                continue;
            }
            FileReport report = checker.Verify(path);
            const bool passed = report.passed;
            if (observer) {
                observer->Verified(i, std::move(report));
            }
            if (passed) {
                list.SetStatus(i, EntryStatus::Passed);
                continue;
            }
            list.SetStatus(i, EntryStatus::Failed);
            list.Exchange(failed, i);
            ++failed;
        } catch (const std::bad_alloc&) {
            // Whatever this entry's turn did is in the journal; the report
            // covers the entries before it.
            list.SetStatus(i, before);
            result.stopped = true;
            result.outOfMemory = true;
            result.notReached = list.Count() - i;
            break;
        }
    }
    result.failed = failed;
    if (failed > 0) {
        host.AppendFailureSummary(failed);
    }
    return result;
}

}  // namespace datacheck
