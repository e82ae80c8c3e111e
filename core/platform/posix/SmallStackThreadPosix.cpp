// SPDX-License-Identifier: GPL-3.0-or-later
#include <pthread.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "core/platform/SmallStackThread.h"

namespace datacheck {
namespace {

// The deepest call (a reader reading a header through a 4 KiB window) needs a
// few KiB; sanitizers make every frame several times larger.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kStackBytes = 2 << 20;
#else
constexpr std::size_t kStackBytes = 256 << 10;
#endif
// The small stacks may take this share of a limited address space.
constexpr std::uint64_t kStackShare = 8;

void* RunBody(void* body) {
    (*static_cast<std::function<void()>*>(body))();
    return nullptr;
}

}  // namespace

struct SmallStackThread::Native {
    pthread_t handle{};
    std::function<void()> body;
    bool joined = false;
};

SmallStackThread::SmallStackThread(std::function<void()> body)
    : native_(std::make_unique<Native>()) {
    native_->body = std::move(body);
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error == 0) {
        error = pthread_attr_setstacksize(&attributes, kStackBytes);
        if (error == 0) {
            error = pthread_create(&native_->handle, &attributes, RunBody, &native_->body);
        }
        pthread_attr_destroy(&attributes);
    }
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "cannot start a thread");
    }
}

SmallStackThread::SmallStackThread(std::thread thread) : thread_(std::move(thread)) {}

SmallStackThread::SmallStackThread(SmallStackThread&& other) noexcept = default;

SmallStackThread::~SmallStackThread() {
    Join();
}

void SmallStackThread::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
    if (native_ && !native_->joined) {
        pthread_join(native_->handle, nullptr);
        native_->joined = true;
    }
}

int ThreadsThatFit(int wanted) {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::max(wanted, 1);
    }
    // A stack is mapped with a guard page beside it.
    const std::uint64_t each = kStackBytes + 4096;
    const std::uint64_t fit = static_cast<std::uint64_t>(limit.rlim_cur) / kStackShare / each;
    return static_cast<int>(std::clamp<std::uint64_t>(fit, 1, std::max(wanted, 1)));
}

void ShareOneHeapUnderAddressLimit() {
#ifdef __GLIBC__
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        mallopt(M_ARENA_MAX, 1);
    }
#endif
}

}  // namespace datacheck
