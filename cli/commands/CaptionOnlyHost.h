// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <string>

#include "core/run/RunHost.h"
#include "report/FailureSummary.h"

namespace datacheck::cli {

// The command line has no window: the summary a window caption would gain
// ends its report.
class CaptionOnlyHost final : public RunHost {
public:
    explicit CaptionOnlyHost(const std::atomic<int>* stop) : stop_(stop) {}
    void AppendFailureSummary(int failedCount) override {
        summary_ += report::FailureSummary(failedCount);
    }
    const std::string& Summary() const { return summary_; }
    void AddCommand() override {}  // an empty list is a usage error before any run
    bool StopRequested() const override { return StopSignal() != 0; }
    int StopSignal() const { return stop_ ? stop_->load() : 0; }

private:
    std::string summary_;
    const std::atomic<int>* stop_;
};

}  // namespace datacheck::cli
