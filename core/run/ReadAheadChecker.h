// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/run/FileChecker.h"
#include "core/run/FileList.h"
#include "core/run/PathBlock.h"
#include "core/run/ReadAheadSlot.h"
#include "core/run/ReadAheadWindow.h"
#include "core/run/ReaderCount.h"
#include "core/run/ReaderKind.h"
#include "core/run/ReaderThreads.h"
#include "core/run/RenameLedger.h"
#include "core/run/RingReaders.h"
#include "core/run/ThreadedReaders.h"

namespace datacheck {

// A checker for long batches: reader threads run the existence test and read
// the length and header of the files the run will come to next, so that the
// run's own thread only judges and renames. On a share or a cold disk a file
// costs waiting, not work, so there are many readers, each with one request in
// flight; they take the coming entries in order and hand them back in order.
//
// The run examines the entries in the order in which the list held them at its
// start (an exchange only moves entries the run has passed), so the paths are
// read ahead in that order. What a rename of this run may have changed is read
// again at the file's turn: a file read before a rename of the same file, and a
// path found missing before any rename.
//
// When the system refuses reader threads (a process limit), the readers that
// did start read ahead alone; with none at all, every file is read at its own
// turn, as a checker without readers would. Under an address-space limit fewer
// readers start.
//
// On rings (io_uring on Linux) a reader thread per ring, one per processor up
// to four, keeps twice `readers` files in flight altogether instead; the checks
// and their order are the same.
//
// What only the system's own shortage caused (no descriptor or memory left,
// often because the readers hold them) is no verdict on a file: the file is
// read again at its turn, with the readers held back if need be. A reader's
// failed allocation ends the run at that entry's turn with std::bad_alloc.
class ReadAheadChecker final : public FileChecker {
public:
    // Starts one reader thread; throws std::system_error when it cannot.
    using ThreadStarter = ReaderThreads::Starter;

    // The paths are those of the list's entries, as the list holds them now.
    ReadAheadChecker(FileSystem& fs, const FileList& list, VerifyOptions options = {},
                     int readers = kDefaultReaders, const ThreadStarter& startThread = {},
                     ReaderKind kind = ReaderKind::Automatic);
    ReadAheadChecker(FileSystem& fs, const std::vector<std::string>& paths,
                     VerifyOptions options = {}, int readers = kDefaultReaders,
                     const ThreadStarter& startThread = {},
                     ReaderKind kind = ReaderKind::Automatic);
    ~ReadAheadChecker() override;
    ReadAheadChecker(const ReadAheadChecker&) = delete;
    ReadAheadChecker& operator=(const ReadAheadChecker&) = delete;

    bool Exists(const std::string& path) override;
    FileReport Verify(const std::string& path) override;
    Reason WhyMissing() const override { return whyMissing_; }

    // How many files had to be read again at their turn (for tests and benchmarks).
    int ReadAgainCount() const { return readAgain_; }
    // How many reader threads run; fewer than asked when the system refused some.
    int ReaderCount() const { return static_cast<int>(rings_.Count() + threads_.Count()); }
    // Whether the files are read on a ring rather than on threads.
    bool OnRing() const { return rings_.Any(); }
    // Entries the readers have read so far.
    std::size_t ReadAheadCount() const { return window_.Delivered(); }

private:
    ReadAheadChecker(FileSystem& fs, PathBlock paths, VerifyOptions options, int readers,
                     const ThreadStarter& startThread, ReaderKind kind);
    void StartReaders(int readers, ReaderKind kind);
    // Tells the readers to stop and waits for them.
    void StopReaders();
    // Moves entry `index` as read ahead into current_; false when it is to be
    // read at its turn.
    bool TakeNext(std::size_t index);
    // Runs `call` while no reader holds a file open, so that what the readers
    // held is free for it.
    template <class Call>
    auto WithReadersHeld(Call call);
    // Reads at the turn what the system's shortage kept from the readers.
    template <class Read, class Short>
    auto ReadWithReadersHeld(Read read, Short isShort);

    FileSystem& fs_;
    const PathBlock paths_;
    const VerifyOptions options_;

    // Shared by the readers and the run's thread.
    ReadAheadWindow window_;
    // The readers: on rings, or else on threads.
    RingReaders rings_;
    ThreadedReaders threads_;

    // The run's thread only.
    std::size_t next_ = 0;
    bool inStep_ = true;  // false once the run asked for a path out of order
    std::optional<FileReadAhead> current_;
    RenameLedger renames_;
    Reason whyMissing_;
    int readAgain_ = 0;
};

}  // namespace datacheck
