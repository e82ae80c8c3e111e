// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/run/RunHost.h"

namespace datacheck::test {

// The window around a run, reduced to its caption and a count of Add
// commands; `onAdd` stands for what the Add command appends.
class StandInHost final : public RunHost {
public:
    explicit StandInHost(std::string initialCaption = {}) : caption(std::move(initialCaption)) {}
    std::string WindowCaption() const override { return caption; }
    void SetWindowCaption(const std::string& text) override { caption = text; }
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
