// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "core/run/ReadAheadSlot.h"

namespace datacheck {

// The ordered window of entries between the readers and the run's thread, the
// one place both touch: readers claim the coming entries in the list's order
// and deliver what they read, the run takes each entry in turn. Entry k lives
// in slot k % Slots() from its claim until the run takes it, so the readers
// run at most one window ahead of the run.
class ReadAheadWindow {
public:
    // A window over a list of `entries` entries.
    explicit ReadAheadWindow(std::size_t entries);

    std::size_t Entries() const { return entries_; }
    std::size_t Slots() const { return slots_.size(); }

    // Entries a reader claimed: [first, first + count).
    struct Claim {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    // Claims up to `most` of the coming entries for a reader. With
    // `mayWait`, first waits until there is room, the run is done with the
    // list, or the readers are told to stop; nothing when every entry is
    // claimed. Nothing once the readers are told to stop. No entries while
    // the readers are held.
    std::optional<Claim> ClaimEntries(std::size_t most, bool mayWait);
    // Hands over what a reader read, and that it is done with `finished` of
    // the entries it claimed.
    void Deliver(ReadAheadBatch& read, std::size_t finished);

    // The run's thread: entry `index` as the readers left it, once they did.
    // The run takes the entries one after another, from the first.
    ReadAheadSlot Take(std::size_t index);

    // Waits until no reader holds an entry it claimed, and keeps them from
    // claiming more until Release.
    void Hold();
    void Release();
    // Tells the readers to stop.
    void Stop();

    // Entries the readers have read so far.
    std::size_t Delivered() const { return delivered_.load(); }

    // How many renames the run has finished: a reader notes it with what it
    // reads, so that the run knows which renames came after.
    std::uint64_t RenamesDone() const { return renamesDone_.load(); }
    void SetRenamesDone(std::uint64_t count) { renamesDone_.store(count); }

private:
    const std::size_t entries_;
    std::atomic<std::uint64_t> renamesDone_{0};

    // Under mutex_.
    std::mutex mutex_;
    std::condition_variable filled_;  // the run waits for entries
    std::condition_variable room_;    // readers wait for free slots
    std::vector<ReadAheadSlot> slots_;
    std::size_t claimed_ = 0;                // entries handed to readers
    std::size_t taken_ = 0;                  // entries the run has taken
    std::size_t waitFrom_ = 0, waitTo_ = 0;  // the entries the run waits for
    std::size_t waitMissing_ = 0;            // how many of them are not read yet
    bool runWaiting_ = false;
    int readersWaiting_ = 0;
    bool stop_ = false;
    bool hold_ = false;             // readers take no more entries
    std::size_t busy_ = 0;          // entries taken by readers and not done with
    std::condition_variable idle_;  // the run waits for busy_ to reach 0
    std::atomic<std::size_t> delivered_{0};

    // The run's thread only: the entries after the one it waited for that
    // were read by then, taken out with it under one lock rather than one
    // lock each, which the readers' deliveries would have to wait for.
    std::vector<ReadAheadSlot> ready_;
    std::size_t readyAt_ = 0;  // the next of ready_ to take
};

}  // namespace datacheck
