// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/RingReaders.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "core/platform/UsableProcessors.h"

namespace datacheck {
namespace {

// Rings side by side, one per processor, each with enough files in flight to
// be worth a thread. On two processors a third and a fourth ring only added
// hand-overs; on fifteen, four rings took a warm cache in two thirds of the
// time of two, and beyond four the run's own thread, which takes every file in
// order, comes next as the limit.
constexpr std::size_t kMostRings = 4;
constexpr std::size_t kLeastPerRing = 16;

}  // namespace

RingReaders::RingReaders(FileSystem& fs, const PathBlock& paths, ReadAheadWindow& window,
                         ReaderThreads::Starter start)
    : fs_(fs), paths_(paths), window_(window), threads_(std::move(start)) {}

bool RingReaders::Start(int readers) {
    // Where files cost processor time rather than waiting (a warm cache), one
    // ring's thread is the run's bottleneck: a ring per processor, up to
    // kMostRings, shares that work. The files in flight are shared among them.
    const std::size_t slots = window_.Slots();
    const std::size_t inFlight =
        std::min({paths_.size(), 2 * static_cast<std::size_t>(std::max(readers, 1)), slots});
    const std::size_t processors = UsableProcessors();
    const std::size_t count =
        std::clamp<std::size_t>(std::min(processors, inFlight / kLeastPerRing), 1, kMostRings);
    rings_.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        std::unique_ptr<FileRing> ring = MakeFileRing((inFlight + k) / count);
        if (!ring) {
            break;
        }
        rings_.push_back(std::move(ring));
    }
    if (rings_.empty()) {
        return false;
    }
    renamesBefore_.assign(slots, 0);
    parked_.resize(slots);
    // A ring hands over at most each of its files twice a round.
    batches_.resize(rings_.size());
    for (ReadAheadBatch& batch : batches_) {
        batch.reserve(2 * slots);
    }
    threads_.Reserve(rings_.size());
    std::size_t started = 0;
    while (started < rings_.size() &&
           threads_.Start([this, started] { ReadAhead(*rings_[started], batches_[started]); })) {
        ++started;
    }
    rings_.resize(started);
    return true;
}

void RingReaders::Join() {
    threads_.JoinAll();
    rings_.clear();
}

std::optional<ReadAheadSlot> RingReaders::FromRing(RingFile& file) {
    std::optional<ReadAheadSlot>& parked = parked_[file.index % parked_.size()];
    if (file.lookedUp) {
        // The second hand-over: the new name looked up once the file was closed.
        ReadAheadSlot slot = std::move(*parked);
        parked.reset();
        slot.ahead.read.newNameTaken = file.taken;
        return slot;
    }
    ReadAheadSlot slot;
    slot.filled = true;
    slot.ahead.renamesBefore = renamesBefore_[file.index % renamesBefore_.size()];
    if (file.readAgain) {
        slot.readFailed = true;  // read at the turn, by its path
        return slot;
    }
    try {
        slot.ahead.exists = file.existence.regularFile;
        slot.ahead.whyMissing = std::move(file.existence.reason);
        slot.readFailed = file.existence.resourceShort || file.openResourceShort;
        if (file.opened) {
            slot.ahead.read = ReadOpenFile(*file.file);
            // The run's path, not the platform's: the name is judged as listed.
            JudgeRead(slot.ahead.read, std::string(paths_[file.index]), fs_.FolderSeparator());
            const auto& judgement = slot.ahead.read.judgement;
            if (judgement && judgement->finding == Finding::Marked) {
                std::optional<std::string> target = fs_.NativeTargetPath(judgement->newName);
                if (target && !target->empty()) {
                    // Handed over again once the ring has looked the name up.
                    file.lookUp = std::move(*target);
                    parked = std::move(slot);
                    return std::nullopt;
                }
            }
        } else {
            slot.ahead.read.openError = std::move(file.openError);
        }
    } catch (const std::bad_alloc&) {
        slot.outOfMemory = true;
    } catch (...) {
        slot.readFailed = true;
    }
    return slot;
}

std::size_t RingReaders::AddToRing(FileRing& ring, ReadAheadWindow::Claim claim,
                                   ReadAheadBatch& read, std::string& path) {
    std::size_t finished = 0;
    for (std::size_t k = 0; k < claim.count; ++k) {
        const std::size_t index = claim.first + k;
        std::uint64_t& renamesBefore = renamesBefore_[index % renamesBefore_.size()];
        renamesBefore = window_.RenamesDone();
        std::optional<std::string> native;
        try {
            path.assign(paths_[index]);
            native = fs_.NativePath(path);
            if (native && !native->empty()) {
                ring.Add(index, *native);
                continue;
            }
        } catch (const std::bad_alloc&) {
            ReadAheadSlot slot;
            slot.filled = true;
            slot.outOfMemory = true;
            read.emplace_back(index, std::move(slot));
            ++finished;
            continue;
        }
        ReadAheadSlot slot;
        slot.filled = true;
        slot.ahead.renamesBefore = renamesBefore;
        if (!native) {
            slot.readFailed = true;  // no longer the platform's path: read at the turn
        }
        read.emplace_back(index, std::move(slot));
        ++finished;
    }
    return finished;
}

void RingReaders::ReadAhead(FileRing& ring, ReadAheadBatch& read) {
    const std::size_t capacity = ring.Room();
    std::size_t closedBefore = 0;
    std::string path;  // its storage reused from file to file
    // With files in flight, the ring goes on collecting them without waiting
    // for room in the window.
    for (;;) {
        // The window's lock is shared by every ring and the run's thread:
        // new files are asked for once half the ring is free, not for each
        // file done.
        std::size_t finished = 0;
        if (ring.Busy() == 0 || 2 * ring.Room() >= capacity) {
            const std::optional<ReadAheadWindow::Claim> claim =
                window_.ClaimEntries(ring.Room(), /*mayWait=*/ring.Busy() == 0);
            if (!claim) {
                break;
            }
            finished = AddToRing(ring, *claim, read, path);
        }
        const std::size_t closed = ring.Collect([&](RingFile& file) {
            if (std::optional<ReadAheadSlot> slot = FromRing(file)) {
                read.emplace_back(file.index, std::move(*slot));
            }
        });
        finished += closed - closedBefore;
        closedBefore = closed;
        if (!read.empty() || finished > 0) {
            window_.Deliver(read, finished);
        }
    }
    // On a stop the ring closes what it still has open.
}

}  // namespace datacheck
