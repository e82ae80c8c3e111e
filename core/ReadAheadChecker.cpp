#include "ReadAheadChecker.h"

#include <algorithm>
#include <system_error>

#include "PathUpToNul.h"

namespace datacheck {
namespace {

// Far enough ahead to keep a reader busy, near enough to keep memory small.
constexpr std::size_t kWindow = 256;
// Wake the other side only for this many entries at a time: a wake-up per file
// would cost more system calls than the reading ahead saves.
constexpr std::size_t kBatch = 32;

// The paths as the run takes them.
std::vector<std::string> UpToNul(std::vector<std::string> paths) {
    for (auto& path : paths) {
        path = PathUpToNul(std::move(path));
    }
    return paths;
}

}  // namespace

ReadAheadChecker::ReadAheadChecker(FileSystem& fs, std::vector<std::string> paths,
                                   VerifyOptions options, const ThreadStarter& startThread)
    : fs_(fs), paths_(UpToNul(std::move(paths))), options_(options) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        std::function<void()> read = [this, lane] { ReadAhead(lane); };
        try {
            lanes_[lane].thread = startThread ? startThread(std::move(read)) : std::thread(read);
        } catch (const std::system_error&) {
            // The lanes share the entries by turns: one reader alone would
            // leave every other entry unread, so none reads ahead.
            readsAtTurn_ = true;
            StopReaders();
            break;
        }
    }
}

ReadAheadChecker::~ReadAheadChecker() {
    StopReaders();
}

void ReadAheadChecker::StopReaders() {
    for (Lane& lane : lanes_) {
        {
            std::lock_guard lock(lane.mutex);
            lane.stop = true;
        }
        lane.roomOrStopped.notify_all();
    }
    for (Lane& lane : lanes_) {
        if (lane.thread.joinable()) {
            lane.thread.join();
        }
    }
}

void ReadAheadChecker::ReadAhead(std::size_t laneIndex) {
    Lane& lane = lanes_[laneIndex];
    for (std::size_t i = laneIndex; i < paths_.size(); i += kLanes) {
        {
            std::unique_lock lock(lane.mutex);
            lane.readerWaiting = true;
            lane.roomOrStopped.wait(lock, [&] { return lane.stop || lane.ready.size() < kWindow; });
            lane.readerWaiting = false;
            if (lane.stop) {
                break;
            }
        }
        Ahead ahead;
        ahead.renamesBefore = renamesDone_.load();
        const std::string& path = paths_[i];
        Existence found = fs_.Examine(path);
        ahead.exists = found.regularFile;
        ahead.whyMissing = std::move(found.reason);
        if (ahead.exists) {
            ahead.read = ReadDataFile(fs_, path);
        }
        bool wake = false;
        {
            std::lock_guard lock(lane.mutex);
            lane.ready.push_back(std::move(ahead));
            wake = lane.takerWaiting && lane.ready.size() >= kBatch;
        }
        if (wake) {
            lane.readyOrDone.notify_one();
        }
    }
    std::lock_guard lock(lane.mutex);
    lane.done = true;
    lane.readyOrDone.notify_one();
}

std::optional<ReadAheadChecker::Ahead> ReadAheadChecker::TakeNext(std::size_t index) {
    Lane& lane = lanes_[index % kLanes];
    std::unique_lock lock(lane.mutex);
    lane.takerWaiting = true;
    lane.readyOrDone.wait(lock, [&] { return !lane.ready.empty() || lane.done; });
    lane.takerWaiting = false;
    if (lane.ready.empty()) {
        return std::nullopt;
    }
    Ahead ahead = std::move(lane.ready.front());
    lane.ready.pop_front();
    const bool wake = lane.readerWaiting && lane.ready.size() + kBatch <= kWindow;
    lock.unlock();
    if (wake) {
        lane.roomOrStopped.notify_one();
    }
    return ahead;
}

bool ReadAheadChecker::MayBeChanged(const Ahead& ahead) const {
    const auto since = renamesMoved_.begin() + static_cast<std::ptrdiff_t>(ahead.renamesBefore);
    if (since == renamesMoved_.end()) {
        return false;
    }
    if (!ahead.exists) {
        // A rename never replaces a file, but it may have made one here, under
        // this very name or one that leads to it (a link, another letter case,
        // a short name): only the file system can tell.
        return true;
    }
    // The file read ahead may be one that a rename moved away.
    return std::any_of(since, renamesMoved_.end(), [&](const std::optional<FileIdentity>& moved) {
        return !ahead.read.identity || !moved || *moved == *ahead.read.identity;
    });
}

bool ReadAheadChecker::Exists(const std::string& path) {
    current_.reset();
    if (!readsAtTurn_ && inStep_ && next_ < paths_.size() && paths_[next_] == path) {
        current_ = TakeNext(next_++);
        if (current_ && MayBeChanged(*current_)) {
            current_.reset();
            ++readAgain_;
        }
    } else {
        inStep_ = false;  // not the order the paths were given in: read at the turn
    }
    if (current_) {
        whyMissing_ = current_->whyMissing;
        return current_->exists;
    }
    Existence found = fs_.Examine(path);
    whyMissing_ = std::move(found.reason);
    return found.regularFile;
}

FileReport ReadAheadChecker::Verify(const std::string& path) {
    DataFileRead read =
        current_ && current_->exists ? std::move(current_->read) : ReadDataFile(fs_, path);
    current_.reset();
    FileReport report = FinishVerification(fs_, path, read, options_);
    if (report.rename == RenameOutcome::Renamed) {
        // The file renamed: the one read ahead, or one read again at its turn.
        renamesMoved_.push_back(report.identity);
        renamesDone_.store(renamesMoved_.size());
    }
    return report;
}

}  // namespace datacheck
