// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <string>

#include "tests/support/ForwardingFileSystem.h"

namespace datacheck::test {

// Asks to stop, as SIGINT would, at the `renames`-th rename.
class StoppingFileSystem final : public ForwardingFileSystem {
public:
    StoppingFileSystem(std::atomic<int>& stop, int renames) : stop_(stop), renames_(renames) {}
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override {
        if (--renames_ == 0) {
            stop_.store(2);
        }
        return ForwardingFileSystem::RenameNoReplace(from, to);
    }

private:
    std::atomic<int>& stop_;
    int renames_;
};

}  // namespace datacheck::test
