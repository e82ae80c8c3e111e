// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace datacheck {

// A thread whose calls are shallow (one that reads files ahead of a run, one
// that formats a part of a report), so it gets a small stack where the
// platform lets a program choose: under an address-space limit (as batch
// clusters set) 32 default stacks of 8 MiB would leave the run itself no
// room. Joined when destroyed.
class SmallStackThread {
public:
    // Starts `body`; throws std::system_error when the system refuses a thread.
    explicit SmallStackThread(std::function<void()> body);
    // Takes over a thread started elsewhere (a test's own starter).
    explicit SmallStackThread(std::thread thread);
    ~SmallStackThread();
    SmallStackThread(SmallStackThread&& other) noexcept;
    SmallStackThread& operator=(SmallStackThread&&) = delete;
    SmallStackThread(const SmallStackThread&) = delete;
    SmallStackThread& operator=(const SmallStackThread&) = delete;

    void Join();

private:
    struct Native;
    std::thread thread_;
    std::unique_ptr<Native> native_;
};

// How many of `wanted` such threads the process can afford: all of them,
// unless the address space it may use is limited, in which case their stacks
// may take only a small part of it. At least one.
int ThreadsThatFit(int wanted);

// Under an address-space limit, has every thread allocate from one heap.
// Otherwise the C library gives each new thread that allocates a heap of its
// own and reserves 64 MiB of address space for each, so that a few readers
// take what the run itself needs for its list. Call once, early.
void ShareOneHeapUnderAddressLimit();

}  // namespace datacheck
