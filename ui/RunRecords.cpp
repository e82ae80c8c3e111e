// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RunRecords.h"

#include <memory>
#include <utility>

void RunRecords::TurnBegins(int index, int) {
    items_.DropReport(index);  // nothing of an earlier run stays
}

void RunRecords::Verified(int index, datacheck::FileReport report) {
    if (checkOnly_ && report.rename == datacheck::RenameOutcome::Renamed) {
        report.rename = datacheck::RenameOutcome::Skipped;
    }
    items_.SetNotedReport(index, std::move(report));
}

void RunRecords::Missing(int index, const datacheck::Reason& reason) {
    if (reason.empty()) {
        return;
    }
    // Carried as the error of a file that was never opened, as the reports read it.
    datacheck::FileReport report;
    report.openError = reason;
    items_.SetReport(index, std::move(report));
}
