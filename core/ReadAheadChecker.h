#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FileChecker.h"

namespace datacheck {

// A checker for long batches: two reader threads run the existence test and
// read the length and header of the files the run will come to next, so that
// the run's own thread only judges and renames. Reading a file is a handful of
// system calls and costs far more than judging it; two readers take turns, one
// with the even and one with the odd entries.
//
// The run examines the entries in the order in which the list held them at its
// start (an exchange only moves entries the run has passed), so the paths are
// read ahead in that order. What a rename of this run may have changed is read
// again at the file's turn: a file read before a rename of the same file, and a
// path found missing before any rename.
//
// When the system refuses a reader thread (a process limit), every file is read
// at its own turn instead, as a checker without readers would.
class ReadAheadChecker final : public FileChecker {
public:
    // Starts one reader thread; throws std::system_error when it cannot.
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    ReadAheadChecker(FileSystem& fs, std::vector<std::string> paths, VerifyOptions options = {},
                     const ThreadStarter& startThread = {});
    ~ReadAheadChecker() override;
    ReadAheadChecker(const ReadAheadChecker&) = delete;
    ReadAheadChecker& operator=(const ReadAheadChecker&) = delete;

    bool Exists(const std::string& path) override;
    FileReport Verify(const std::string& path) override;
    std::string WhyMissing() const override { return whyMissing_; }

    // How many files had to be read again at their turn (for tests and benchmarks).
    int ReadAgainCount() const { return readAgain_; }
    // True when the readers could not be started and files are read at their turn.
    bool ReadsAtTurn() const { return readsAtTurn_; }

private:
    struct Ahead {
        bool exists = false;
        std::string whyMissing;
        DataFileRead read;
        std::uint64_t renamesBefore = 0;  // renames finished before this was read
    };

    // One reader thread and the entries it has read, in order.
    struct Lane {
        std::mutex mutex;
        std::condition_variable readyOrDone;
        std::condition_variable roomOrStopped;
        std::deque<Ahead> ready;
        bool done = false;  // read all its entries, or told to stop
        bool stop = false;
        bool takerWaiting = false;
        bool readerWaiting = false;
        std::thread thread;
    };
    static constexpr std::size_t kLanes = 2;

    void ReadAhead(std::size_t lane);
    void StopReaders();
    std::optional<Ahead> TakeNext(std::size_t index);
    bool MayBeChanged(const Ahead& ahead) const;

    FileSystem& fs_;
    const std::vector<std::string> paths_;
    const VerifyOptions options_;
    std::atomic<std::uint64_t> renamesDone_{0};
    Lane lanes_[kLanes];

    // The run's thread only.
    bool readsAtTurn_ = false;
    std::size_t next_ = 0;
    bool inStep_ = true;  // false once the run asked for a path out of order
    std::optional<Ahead> current_;
    std::vector<std::optional<FileIdentity>> renamesMoved_;  // the files this run renamed
    std::string whyMissing_;
    int readAgain_ = 0;
};

}  // namespace datacheck
