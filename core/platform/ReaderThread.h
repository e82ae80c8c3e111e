#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace datacheck {

// A thread that reads files ahead of a run. Its calls are shallow, so it gets a
// small stack where the platform lets a program choose: under an address-space
// limit (as batch clusters set) 32 default stacks of 8 MiB would leave the run
// itself no room. Joined when destroyed.
class ReaderThread {
public:
    // Starts `body`; throws std::system_error when the system refuses a thread.
    explicit ReaderThread(std::function<void()> body);
    // Takes over a thread started elsewhere (a test's own starter).
    explicit ReaderThread(std::thread thread);
    ~ReaderThread();
    ReaderThread(ReaderThread&& other) noexcept;
    ReaderThread& operator=(ReaderThread&&) = delete;
    ReaderThread(const ReaderThread&) = delete;
    ReaderThread& operator=(const ReaderThread&) = delete;

    void Join();

private:
    struct Native;
    std::thread thread_;
    std::unique_ptr<Native> native_;
};

// How many of `wanted` reader threads the process can afford: all of them,
// unless the address space it may use is limited, in which case the readers'
// stacks may take only a small part of it. At least one.
int ReadersThatFit(int wanted);

// Under an address-space limit, has every thread allocate from one heap.
// Otherwise the C library gives each new thread that allocates a heap of its
// own and reserves 64 MiB of address space for each, so that a few readers
// take what the run itself needs for its list. Call once, early.
void ShareOneHeapUnderAddressLimit();

}  // namespace datacheck
