// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/ReadAheadWindow.h"

#include <algorithm>

namespace datacheck {
namespace {

// How far the readers may run ahead of the run: far enough that a slow file
// never leaves the readers idle, near enough that memory stays small (a slot
// holds one file's header fields).
constexpr std::size_t kWindow = 1024;
// Wake the other side only for this many entries at a time: a wake-up per file
// would cost more system calls than the reading ahead saves.
constexpr std::size_t kBatch = 32;
// Readers that wait for room are woken all together, so only once a quarter of
// the window is free: many readers woken often cost more than they read.
constexpr std::size_t kRoom = kWindow / 4;

}  // namespace

ReadAheadWindow::ReadAheadWindow(std::size_t entries)
    : entries_(entries), slots_(std::min(kWindow, std::max<std::size_t>(entries, 1))) {
    ready_.reserve(kBatch);
}

std::optional<ReadAheadWindow::Claim> ReadAheadWindow::ClaimEntries(std::size_t most,
                                                                    bool mayWait) {
    std::unique_lock lock(mutex_);
    if (mayWait) {
        ++readersWaiting_;
        room_.wait(lock, [&] {
            return stop_ || claimed_ == entries_ || (!hold_ && claimed_ < taken_ + slots_.size());
        });
        --readersWaiting_;
        if (claimed_ == entries_) {
            return std::nullopt;
        }
    }
    if (stop_) {
        return std::nullopt;
    }
    Claim claim{claimed_, 0};
    if (!hold_) {
        claim.count = std::min({most, entries_ - claimed_, taken_ + slots_.size() - claimed_});
        claimed_ += claim.count;
        busy_ += claim.count;
    }
    return claim;
}

void ReadAheadWindow::Deliver(ReadAheadBatch& read, std::size_t finished) {
    bool wake = false;
    bool idle = false;
    {
        std::lock_guard lock(mutex_);
        for (auto& [index, slot] : read) {
            slots_[index % slots_.size()] = std::move(slot);
            if (runWaiting_ && index >= waitFrom_ && index <= waitTo_) {
                wake = --waitMissing_ == 0;
            }
        }
        busy_ -= finished;
        idle = hold_ && busy_ == 0;
    }
    delivered_ += read.size();
    read.clear();
    if (wake) {
        filled_.notify_one();
    }
    if (idle) {
        idle_.notify_one();
    }
}

ReadAheadSlot ReadAheadWindow::Take(std::size_t index) {
    if (readyAt_ < ready_.size()) {
        return std::move(ready_[readyAt_++]);
    }
    ready_.clear();
    readyAt_ = 0;
    std::unique_lock lock(mutex_);
    ReadAheadSlot& slot = slots_[index % slots_.size()];
    if (!slot.filled) {
        // Wait for a batch of entries rather than for each one.
        waitFrom_ = index;
        waitTo_ = std::min(index + kBatch, entries_) - 1;
        waitMissing_ = 0;
        for (std::size_t k = waitFrom_; k <= waitTo_; ++k) {
            waitMissing_ += slots_[k % slots_.size()].filled ? 0 : 1;
        }
        runWaiting_ = true;
        filled_.wait(lock, [&] { return waitMissing_ == 0; });
        runWaiting_ = false;
    }
    ReadAheadSlot taken = std::move(slot);
    // The next entry of this slot is moved in whole; what is left here is empty.
    slot.filled = slot.readFailed = slot.outOfMemory = false;
    taken_ = index + 1;
    // The entries right after it that are read already come along.
    for (std::size_t next = index + 1; next < entries_ && ready_.size() < kBatch; ++next) {
        ReadAheadSlot& following = slots_[next % slots_.size()];
        if (!following.filled) {
            break;
        }
        ready_.push_back(std::move(following));
        following.filled = following.readFailed = following.outOfMemory = false;
        taken_ = next + 1;
    }
    const bool wake = readersWaiting_ > 0 && claimed_ < entries_ &&
                      claimed_ + std::min(kRoom, slots_.size()) <= taken_ + slots_.size();
    lock.unlock();
    if (wake) {
        room_.notify_all();
    }
    return taken;
}

void ReadAheadWindow::Hold() {
    std::unique_lock lock(mutex_);
    hold_ = true;
    idle_.wait(lock, [&] { return busy_ == 0; });
}

void ReadAheadWindow::Release() {
    {
        std::lock_guard lock(mutex_);
        hold_ = false;
    }
    room_.notify_all();
}

void ReadAheadWindow::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    room_.notify_all();
}

}  // namespace datacheck
