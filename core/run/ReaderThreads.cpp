// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/ReaderThreads.h"

#include <new>
#include <system_error>
#include <utility>

namespace datacheck {

// Starts and joins reading threads, turning a system refusal or a failed allocation into false, so
// that the caller can go on with the threads it has.
bool ReaderThreads::Start(std::function<void()> read) {
    try {
        threads_.push_back(start_ ? SmallStackThread(start_(std::move(read)))
                                  : SmallStackThread(std::move(read)));
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;  // as a refused thread
    }
}

void ReaderThreads::JoinAll() {
    for (SmallStackThread& thread : threads_) {
        thread.Join();
    }
    // Cleared only after each join; Count() is 0 from here.
    threads_.clear();
}

}  // namespace datacheck
