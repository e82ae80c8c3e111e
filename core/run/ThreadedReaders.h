// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/FileSystem.h"
#include "core/platform/InFolderReader.h"
#include "core/run/PathBlock.h"
#include "core/run/ReadAheadSlot.h"
#include "core/run/ReadAheadWindow.h"
#include "core/run/ReaderThreads.h"

namespace datacheck {

// Readers on threads of their own, each with one file in flight: each claims a
// few of the coming entries, reads them as the run would at their turn, and
// delivers them to the window. The platform's own files are looked up in their
// folders where the platform can (InFolderReader), anything else through the
// run's FileSystem.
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
    // One per reader, each its reader's only.
    struct Reader {
        // With room for what it hands over at a time.
        ReadAheadBatch batch;
        std::unique_ptr<InFolderReader> inFolders;
        // The folders its files of a hand-over were found in, by their place
        // in the batch.
        std::vector<std::pair<std::size_t, std::size_t>> held;
        // Files still to be read by their whole paths after a hand-over that
        // left one to be read at its turn: descriptors may be short, and a
        // folder kept open could be the one the run's own thread lacks then.
        std::size_t wholePathsLeft = 0;
    };
    void ReadAhead(Reader& reader);
    // The next entries for the reader, waiting for them where need be.
    std::optional<ReadAheadWindow::Claim> Claim(Reader& reader);
    ReadAheadSlot ReadOne(std::size_t index, Reader& reader);
    // Reads the file at the platform's own path `native` in its folder.
    void ReadInFolder(const std::string& path, const std::string& native, Reader& reader,
                      ReadAheadSlot& slot);
    // What was found in a folder whose path no longer names it is read again
    // at its turn; the folders are let go.
    static void ConfirmFolders(Reader& reader);

    FileSystem& fs_;
    const PathBlock& paths_;
    ReadAheadWindow& window_;
    std::size_t chunk_ = 1;  // entries a reader takes at a time
    // Made before any reader starts: a reader's own thread allocates only for
    // a file, where a failure ends the run at that file's turn.
    std::vector<Reader> readers_;
    ReaderThreads threads_;
};

}  // namespace datacheck
