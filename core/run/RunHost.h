// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace datacheck {

// What a run needs of the window around the list.
class RunHost {
public:
    virtual ~RunHost() = default;
    // Told once at the end of a run in which `failedCount` (at least one)
    // files failed. The window words it in its caption; the words are the
    // host's, the core makes none.
    virtual void AppendFailureSummary(int failedCount) = 0;
    // The Add command, performed instead of a run when the list is empty.
    virtual void AddCommand() = 0;
    // Asked before each entry's turn: true ends the run there, after the file
    // before it was done with. May be set from another thread or a signal.
    virtual bool StopRequested() const { return false; }
};

}  // namespace datacheck
