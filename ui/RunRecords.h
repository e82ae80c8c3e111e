// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/run/RunObserver.h"
#include "ui/FileListModel.h"

// Keeps with each entry, as the run finishes with it, what the run found: the
// file's report (for the results the window saves) and, for a failed file, the
// tooltip's note. The entry is still at the position the run reports. In a
// check the renames went to an overlay only: they are kept, and noted, as
// what Start would do.
class RunRecords final : public datacheck::RunObserver {
public:
    RunRecords(FileListModel& items, bool checkOnly) : items_(items), checkOnly_(checkOnly) {}
    void TurnBegins(int index, int count) override;
    void Verified(int index, datacheck::FileReport report) override;
    void Missing(int index, const datacheck::Reason& reason) override;

private:
    FileListModel& items_;
    bool checkOnly_;
};
