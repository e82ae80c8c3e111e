// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "core/platform/SmallStackThread.h"

namespace datacheck {

// The threads that read ahead of a run. A thread the system refuses is no
// error: the readers that did start suffice, and with none each file is read
// at its turn.
class ReaderThreads {
public:
    // Starts one thread; throws std::system_error when it cannot. Empty: a
    // small-stack thread of the platform's.
    using Starter = std::function<std::thread(std::function<void()>)>;

    explicit ReaderThreads(Starter start) : start_(std::move(start)) {}

    // Room for `count` threads beforehand: a started reader must never be
    // dropped by a failed allocation, which would wait for it forever.
    void Reserve(std::size_t count) { threads_.reserve(count); }
    // Starts a thread running `read`; false when the system refused it.
    bool Start(std::function<void()> read);
    std::size_t Count() const { return threads_.size(); }
    // Waits for every thread to end (they must have been told to).
    void JoinAll();

private:
    Starter start_;
    std::vector<SmallStackThread> threads_;
};

}  // namespace datacheck
