#include "core/platform/ReaderThread.h"

#include <algorithm>

namespace datacheck {

// Windows commits a thread's stack as it grows and sets no address-space limit
// of the kind batch clusters set on Linux: a standard thread serves.
struct ReaderThread::Native {};

ReaderThread::ReaderThread(std::function<void()> body) : thread_(std::move(body)) {}

ReaderThread::ReaderThread(std::thread thread) : thread_(std::move(thread)) {}

ReaderThread::ReaderThread(ReaderThread&& other) noexcept = default;

ReaderThread::~ReaderThread() {
    Join();
}

void ReaderThread::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

int ReadersThatFit(int wanted) {
    return std::max(wanted, 1);
}

void ShareOneHeapUnderAddressLimit() {}

}  // namespace datacheck
