// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/platform/FileRing.h"
#include "core/platform/SmallStackThread.h"
#include "core/run/FileChecker.h"
#include "core/run/FileList.h"
#include "core/run/PathBlock.h"
#include "core/run/ReaderCount.h"
#include "core/run/ReaderKind.h"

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
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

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
    int ReaderCount() const { return static_cast<int>(readers_.size()); }
    // Whether the files are read on a ring rather than on threads.
    bool OnRing() const { return !rings_.empty(); }
    // Entries the readers have read so far.
    std::size_t ReadAheadCount() const { return delivered_.load(); }

private:
    struct Ahead {
        bool exists = false;
        Reason whyMissing;
        DataFileRead read;
        std::uint64_t renamesBefore = 0;  // renames finished before this was read
    };
    struct Slot {
        bool filled = false;
        bool readFailed = false;   // an error or the system's shortage: read again at the turn
        bool outOfMemory = false;  // a reader's allocation failed: the run ends at the turn
        Ahead ahead;
    };

    // What a reader hands over at a time.
    using Batch = std::vector<std::pair<std::size_t, Slot>>;

    ReadAheadChecker(FileSystem& fs, PathBlock paths, VerifyOptions options, int readers,
                     const ThreadStarter& startThread, ReaderKind kind);
    void StartReaders(int readers, const ThreadStarter& startThread, ReaderKind kind);
    // Tells the readers to stop and waits for them.
    void StopReaders();
    // Each reader's batch, with room for what it hands over at a time, made
    // before any reader starts: a reader's own thread allocates only for a
    // file, where a failure ends the run at that file's turn.
    void AllocateBatches(std::size_t readers, std::size_t each);
    void ReadAhead(Batch& read);
    // Starts the rings and their threads; false when no ring can be set up.
    bool StartRings(int readers, const std::function<bool(std::function<void()>)>& start);
    void ReadAheadOnRing(FileRing& ring, Batch& read);
    Slot ReadOne(std::size_t index);
    // The slot of a file the ring handed over; nothing while a look-up of its
    // new name is still to come.
    std::optional<Slot> FromRing(RingFile& file);
    void Deliver(Batch& read, std::size_t finished);
    // Moves entry `index` as read ahead into current_; false when it is to be
    // read at its turn.
    bool TakeNext(std::size_t index);
    bool MayBeChanged(const Ahead& ahead, const std::string& path) const;
    // Whether a rename after the first `since` of this run may have given a
    // file the name `path`.
    bool NameTakenSince(const std::string& path, std::uint64_t since) const;
    // Runs `call` while no reader holds a file open, so that what the readers
    // held is free for it.
    template <class Call>
    auto WithReadersHeld(Call call);
    // Reads at the turn what the system's shortage kept from the readers.
    template <class Read, class Short>
    auto ReadWithReadersHeld(Read read, Short isShort);

    FileSystem& fs_;
    PathBlock paths_;
    const VerifyOptions options_;
    std::atomic<std::uint64_t> renamesDone_{0};

    // Shared by the readers and the run's thread, under mutex_. Entry k lives in
    // slots_[k % slots_.size()] from its reading until the run takes it.
    std::mutex mutex_;
    std::condition_variable filled_;  // the run waits for entries
    std::condition_variable room_;    // readers wait for free slots
    std::vector<Slot> slots_;
    std::size_t chunk_ = 1;                  // entries a reader takes at a time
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
    std::vector<std::unique_ptr<FileRing>> rings_;  // each read by a thread of its own
    // Each entry's own ring thread only.
    std::vector<std::uint64_t> ringRenamesBefore_;
    std::vector<std::optional<Slot>> ringParked_;  // files whose new name is being looked up
    std::vector<Batch> batches_;                   // one per reader, each its reader's only
    std::vector<SmallStackThread> readers_;

    // The run's thread only.
    std::size_t next_ = 0;
    bool inStep_ = true;  // false once the run asked for a path out of order
    std::optional<Ahead> current_;
    std::uint64_t renames_ = 0;  // how many files this run renamed
    // File number (of FileIdentity, hashed) -> how many renames there were once
    // one of them moved a file of that number. The volume, size and birth time
    // are left out, and two numbers of one hash share a slot: either way an
    // entry read ahead is only read again at its turn.
    std::unordered_map<std::uint64_t, std::uint64_t> filesMoved_;
    std::uint64_t unknownMoved_ = 0;  // the same, for the last file moved of unknown identity
    // Hash of a name key -> how many renames there were once one of them took
    // that name. Hashes, not the keys: a dry run's overlay holds the keys
    // already, and two names of one hash only cost a second look.
    std::unordered_map<std::size_t, std::uint64_t> namesTaken_;
    Reason whyMissing_;
    int readAgain_ = 0;
};

}  // namespace datacheck
