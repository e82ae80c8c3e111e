// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/FileRing.h"
#include "core/platform/FileSystem.h"
#include "core/run/PathBlock.h"
#include "core/run/ReadAheadSlot.h"
#include "core/run/ReadAheadWindow.h"
#include "core/run/ReaderThreads.h"

namespace datacheck {

// Readers on rings (io_uring on Linux): a thread per ring keeps many files in
// flight at once, claims the coming entries as the ring has room, and delivers
// each file to the window as the ring hands it over. The checks and their
// order are those of a reader on a thread.
class RingReaders {
public:
    RingReaders(FileSystem& fs, const PathBlock& paths, ReadAheadWindow& window,
                ReaderThreads::Starter start);

    // Sets up the rings, twice `readers` files in flight altogether, and
    // their threads; false when no ring can be set up. A ring whose thread
    // was refused is not used; with none, each file is read at its turn.
    bool Start(int readers);
    std::size_t Count() const { return threads_.Count(); }
    bool Any() const { return !rings_.empty(); }
    // Waits for the threads, once the window told them to stop, and closes
    // the rings.
    void Join();

private:
    void ReadAhead(FileRing& ring, ReadAheadBatch& read);
    // Adds the claimed entries to the ring; what cannot go on the ring is
    // delivered at once. Answers how many entries were so finished.
    std::size_t AddToRing(FileRing& ring, ReadAheadWindow::Claim claim, ReadAheadBatch& read,
                          std::string& path);
    // The slot of a file the ring handed over; nothing while a look-up of its
    // new name is still to come.
    std::optional<ReadAheadSlot> FromRing(RingFile& file);

    FileSystem& fs_;
    const PathBlock& paths_;
    ReadAheadWindow& window_;
    std::vector<std::unique_ptr<FileRing>> rings_;  // each read by a thread of its own
    // By slot of the window; each entry's own ring thread only.
    std::vector<std::uint64_t> renamesBefore_;
    std::vector<std::optional<ReadAheadSlot>> parked_;  // files whose new name is being looked up
    std::vector<ReadAheadBatch> batches_;               // one per ring, each its thread's only
    ReaderThreads threads_;
};

}  // namespace datacheck
