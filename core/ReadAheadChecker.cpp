#include "ReadAheadChecker.h"

#include <algorithm>
#include <cctype>

namespace datacheck {
namespace {

// Far enough ahead to keep a reader busy, near enough to keep memory small.
constexpr std::size_t kWindow = 256;
// Wake the other side only for this many entries at a time: a wake-up per file
// would cost more system calls than the reading ahead saves.
constexpr std::size_t kBatch = 32;

// A path counts up to its first NUL, as the run takes it.
std::vector<std::string> UpToNul(std::vector<std::string> paths) {
    for (auto& path : paths) {
        path.resize(std::min(path.size(), path.find('\0')));
    }
    return paths;
}

// The last component of a path, for either separator.
std::string_view LastComponent(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Letter case is ignored: on some file systems names differing only in case
// are one file.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

ReadAheadChecker::ReadAheadChecker(FileSystem& fs, std::vector<std::string> paths,
                                   VerifyOptions options)
    : fs_(fs), paths_(UpToNul(std::move(paths))), options_(options) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        lanes_[lane].thread = std::thread([this, lane] { ReadAhead(lane); });
    }
}

ReadAheadChecker::~ReadAheadChecker() {
    for (Lane& lane : lanes_) {
        {
            std::lock_guard lock(lane.mutex);
            lane.stop = true;
        }
        lane.roomOrStopped.notify_all();
    }
    for (Lane& lane : lanes_) {
        lane.thread.join();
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
        ahead.exists = fs_.IsRegularFile(path);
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

bool ReadAheadChecker::MayBeChanged(const Ahead& ahead, const std::string& path) const {
    for (std::size_t r = ahead.renamesBefore; r < renames_.size(); ++r) {
        const Rename& rename = renames_[r];
        if (!ahead.exists) {
            // A rename never replaces a file, but it may have made one here.
            if (SameNameIgnoringCase(LastComponent(path), LastComponent(rename.newName))) {
                return true;
            }
            continue;
        }
        // The file read ahead may be the one this rename moved away.
        if (!ahead.read.identity || !rename.identity || *ahead.read.identity == *rename.identity) {
            return true;
        }
    }
    return false;
}

bool ReadAheadChecker::Exists(const std::string& path) {
    current_.reset();
    if (inStep_ && next_ < paths_.size() && paths_[next_] == path) {
        current_ = TakeNext(next_++);
        if (current_ && MayBeChanged(*current_, path)) {
            current_.reset();
            ++readAgain_;
        }
    } else {
        inStep_ = false;  // not the order the paths were given in: read at the turn
    }
    if (current_) {
        return current_->exists;
    }
    return fs_.IsRegularFile(path);
}

bool ReadAheadChecker::Verify(const std::string& path) {
    DataFileRead read =
        current_ && current_->exists ? std::move(current_->read) : ReadDataFile(fs_, path);
    current_.reset();
    last_ = FinishVerification(fs_, path, read, options_);
    if (last_.rename == RenameOutcome::Renamed) {
        renames_.push_back({read.identity, last_.judgement.newName});
        renamesDone_.store(renames_.size());
    }
    return last_.passed;
}

}  // namespace datacheck
