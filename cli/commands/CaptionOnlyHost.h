// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <string>

#include "core/run/RunHost.h"

namespace datacheck::cli {

// The command line has no window: its caption starts empty, so after the run it
// holds exactly the summary a window caption would gain.
class CaptionOnlyHost final : public RunHost {
public:
    explicit CaptionOnlyHost(const std::atomic<int>* stop) : stop_(stop) {}
    std::string WindowCaption() const override { return caption_; }
    void SetWindowCaption(const std::string& caption) override { caption_ = caption; }
    void AddCommand() override {}  // an empty list is a usage error before any run
    bool StopRequested() const override { return StopSignal() != 0; }
    int StopSignal() const { return stop_ ? stop_->load() : 0; }

private:
    std::string caption_;
    const std::atomic<int>* stop_;
};

}  // namespace datacheck::cli
