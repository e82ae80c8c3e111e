// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "core/platform/FileSystem.h"
#include "core/run/PathBlock.h"
#include "core/run/ReadAheadSlot.h"
#include "core/run/ReadAheadWindow.h"
#include "core/run/ReaderThreads.h"

namespace datacheck {

// Readers on threads of their own, each with one file in flight through the
// run's FileSystem: each claims a few of the coming entries, reads them as the
// run would at their turn, and delivers them to the window.
class ThreadedReaders {
public:
    ThreadedReaders(FileSystem& fs, const PathBlock& paths, ReadAheadWindow& window,
                    ReaderThreads::Starter start);

    // Starts up to `readers` threads: fewer when their stacks would not fit,
    // the list is shorter, or the system refuses some.
    void Start(int readers);
    std::size_t Count() const { return threads_.Count(); }
    // Waits for the threads, once the window told them to stop.
    void Join() { threads_.JoinAll(); }

private:
    void ReadAhead(ReadAheadBatch& read);
    ReadAheadSlot ReadOne(std::size_t index);

    FileSystem& fs_;
    const PathBlock& paths_;
    ReadAheadWindow& window_;
    std::size_t chunk_ = 1;  // entries a reader takes at a time
    // One per reader, each its reader's only, with room for what it hands
    // over at a time, made before any reader starts: a reader's own thread
    // allocates only for a file, where a failure ends the run at that file's
    // turn.
    std::vector<ReadAheadBatch> batches_;
    ReaderThreads threads_;
};

}  // namespace datacheck
