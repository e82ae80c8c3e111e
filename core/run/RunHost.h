// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace datacheck {

// What a run needs of the window around the list.
class RunHost {
public:
    virtual ~RunHost() = default;
    virtual std::string WindowCaption() const = 0;
    virtual void SetWindowCaption(const std::string& caption) = 0;
    // The Add command, performed instead of a run when the list is empty.
    virtual void AddCommand() = 0;
    // Asked before each entry's turn: true ends the run there, after the file
    // before it was done with. May be set from another thread or a signal.
    virtual bool StopRequested() const { return false; }
};

}  // namespace datacheck
