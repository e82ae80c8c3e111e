// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "cli/CliFileList.h"
#include "cli/app/ProgressLine.h"
#include "core/run/RunObserver.h"

namespace datacheck::cli {

// Keeps each file's report with its entry, and the progress line (when there
// is one) up to date. In a dry run the renames went to the overlay only: they
// are reported as what the real run would do. A report that says no more than
// "passed" is kept only for a JSON report, which gives a passed file's sizes:
// in a large batch most files pass, and their reports would be most of the
// program's memory.
class ReportCollector final : public RunObserver {
public:
    ReportCollector(CliFileList& list, bool dryRun, bool keepPassed, ProgressLine* progress)
        : list_(list), dryRun_(dryRun), keepPassed_(keepPassed), progress_(progress) {}
    void Verified(int index, FileReport report) override {
        if (report.passed && !keepPassed_) {
            return;
        }
        if (dryRun_ && report.rename == RenameOutcome::Renamed) {
            report.rename = RenameOutcome::Skipped;
        }
        list_.AttachReport(index, report);
    }
    void TurnBegins(int index, int) override {
        if (progress_) {
            progress_->Done(static_cast<std::size_t>(index));
        }
    }
    void Missing(int index, const Reason& reason) override {
        if (!reason.empty()) {
            list_.AttachMissingReason(index, reason);
        }
    }

private:
    CliFileList& list_;
    bool dryRun_;
    bool keepPassed_;
    ProgressLine* progress_;
};

}  // namespace datacheck::cli
