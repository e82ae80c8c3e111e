// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/ThreadedReaders.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "core/platform/SmallStackThread.h"

namespace datacheck {
namespace {

// Entries a reader takes at a time: on a warm cache a file takes about as long
// as a lock handed between threads, so readers take several; with few entries
// each reader takes one, so that all of them have a request in flight.
constexpr std::size_t kMostAtATime = 8;

}  // namespace

ThreadedReaders::ThreadedReaders(FileSystem& fs, const PathBlock& paths, ReadAheadWindow& window,
                                 ReaderThreads::Starter start)
    : fs_(fs), paths_(paths), window_(window), threads_(std::move(start)) {}

void ThreadedReaders::Start(int readers) {
    const std::size_t wanted =
        std::min(paths_.size(), static_cast<std::size_t>(ThreadsThatFit(readers)));
    chunk_ = std::clamp<std::size_t>(paths_.size() / (std::max<std::size_t>(wanted, 1) * 16), 1,
                                     kMostAtATime);
    batches_.resize(wanted);
    for (ReadAheadBatch& batch : batches_) {
        batch.reserve(kMostAtATime);
    }
    threads_.Reserve(wanted);
    for (std::size_t k = 0; k < wanted && threads_.Start([this, k] { ReadAhead(batches_[k]); });
         ++k) {
    }
}

ReadAheadSlot ThreadedReaders::ReadOne(std::size_t index) {
    ReadAheadSlot slot;
    slot.filled = true;
    slot.ahead.renamesBefore = window_.RenamesDone();
    try {
        const std::string path(paths_[index]);
        Existence found = fs_.Examine(path);
        slot.ahead.exists = found.regularFile;
        slot.ahead.whyMissing = std::move(found.reason);
        if (slot.ahead.exists) {
            slot.ahead.read = ReadDataFile(fs_, path);
            JudgeRead(slot.ahead.read, path, fs_.FolderSeparator());
            LookUpNewName(fs_, slot.ahead.read);
        }
        slot.readFailed = found.resourceShort || slot.ahead.read.resourceShort;
    } catch (const std::bad_alloc&) {
        slot.outOfMemory = true;
    } catch (...) {
        // The error belongs to the file's turn, where reading it again raises it.
        slot.readFailed = true;
    }
    return slot;
}

void ThreadedReaders::ReadAhead(ReadAheadBatch& read) {
    while (const std::optional<ReadAheadWindow::Claim> claim =
               window_.ClaimEntries(chunk_, /*mayWait=*/true)) {
        for (std::size_t k = 0; k < claim->count; ++k) {
            read.emplace_back(claim->first + k, ReadOne(claim->first + k));
        }
        window_.Deliver(read, claim->count);
    }
}

}  // namespace datacheck
