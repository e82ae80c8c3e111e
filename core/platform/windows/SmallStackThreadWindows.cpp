// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/SmallStackThread.h"

#include <algorithm>

namespace datacheck {

// Windows commits a thread's stack as it grows and sets no address-space limit
// of the kind batch clusters set on Linux: a standard thread serves.
struct SmallStackThread::Native {};

SmallStackThread::SmallStackThread(std::function<void()> body) : thread_(std::move(body)) {}

SmallStackThread::SmallStackThread(std::thread thread) : thread_(std::move(thread)) {}

SmallStackThread::SmallStackThread(SmallStackThread&& other) noexcept = default;

SmallStackThread::~SmallStackThread() {
    Join();
}

void SmallStackThread::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

int ThreadsThatFit(int wanted) {
    return std::max(wanted, 1);
}

void ShareOneHeapUnderAddressLimit() {}

}  // namespace datacheck
