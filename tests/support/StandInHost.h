// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/run/RunHost.h"
#include "report/FailureSummary.h"

namespace datacheck::test {

// The window around a run, reduced to its caption and a count of Add
// commands; `onAdd` stands for what the Add command appends. The caption gains
// the summary in the reports' words, which are the window's too, so
// that a test reads what a user would.
class StandInHost final : public RunHost {
public:
    explicit StandInHost(std::string initialCaption = {}) : caption(std::move(initialCaption)) {}
    void AppendFailureSummary(int failedCount) override {
        caption += report::FailureSummary(failedCount);
    }
    void AddCommand() override {
        ++addCommands;
        if (onAdd) {
            onAdd();
        }
    }

    std::string caption;
    int addCommands = 0;
    std::function<void()> onAdd;
};

}  // namespace datacheck::test
