#include "core/run/ReadAheadChecker.h"

#include <algorithm>
#include <system_error>

namespace datacheck {
namespace {

// How far the readers may run ahead of the run: far enough that a slow file
// never leaves the readers idle, near enough that memory stays small (a slot
// holds one file's header fields).
constexpr std::size_t kWindow = 1024;
// Wake the other side only for this many entries at a time: a wake-up per file
// would cost more system calls than the reading ahead saves.
constexpr std::size_t kBatch = 32;
// Readers that wait for room are woken all together, so only once a quarter of
// the window is free: many readers woken often cost more than they read.
constexpr std::size_t kRoom = kWindow / 4;

// Entries a reader takes at a time: on a warm cache a file takes about as long
// as a lock handed between threads, so readers take several; with few entries
// each reader takes one, so that all of them have a request in flight.
constexpr std::size_t kMostAtATime = 8;

PathBlock BlockOf(const FileList& list) {
    std::size_t bytes = 0;
    for (int i = 0; i < list.Count(); ++i) {
        bytes += list.Caption(i).size();
    }
    PathBlock block;
    block.Reserve(static_cast<std::size_t>(list.Count()), bytes);
    for (int i = 0; i < list.Count(); ++i) {
        block.Append(list.Caption(i));
    }
    return block;
}

PathBlock BlockOf(const std::vector<std::string>& paths) {
    std::size_t bytes = 0;
    for (const auto& path : paths) {
        bytes += path.size();
    }
    PathBlock block;
    block.Reserve(paths.size(), bytes);
    for (const auto& path : paths) {
        block.Append(path);
    }
    return block;
}

}  // namespace

ReadAheadChecker::ReadAheadChecker(FileSystem& fs, const FileList& list, VerifyOptions options,
                                   int readers, const ThreadStarter& startThread)
    : ReadAheadChecker(fs, BlockOf(list), options, readers, startThread) {}

ReadAheadChecker::ReadAheadChecker(FileSystem& fs, const std::vector<std::string>& paths,
                                   VerifyOptions options, int readers,
                                   const ThreadStarter& startThread)
    : ReadAheadChecker(fs, BlockOf(paths), options, readers, startThread) {}

ReadAheadChecker::ReadAheadChecker(FileSystem& fs, PathBlock paths, VerifyOptions options,
                                   int readers, const ThreadStarter& startThread)
    : fs_(fs),
      paths_(std::move(paths)),
      options_(options),
      slots_(std::min(kWindow, std::max<std::size_t>(paths_.size(), 1))) {
    const std::size_t wanted =
        std::min(paths_.size(), static_cast<std::size_t>(std::max(readers, 1)));
    chunk_ = std::clamp<std::size_t>(paths_.size() / (std::max<std::size_t>(wanted, 1) * 16), 1,
                                     kMostAtATime);
    readers_.reserve(wanted);
    for (std::size_t k = 0; k < wanted; ++k) {
        std::function<void()> read = [this] { ReadAhead(); };
        try {
            readers_.push_back(startThread ? startThread(std::move(read)) : std::thread(read));
        } catch (const std::system_error&) {
            break;  // the readers there are suffice; with none, each file is read at its turn
        }
    }
}

ReadAheadChecker::~ReadAheadChecker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    for (std::thread& reader : readers_) {
        reader.join();
    }
}

void ReadAheadChecker::ReadAhead() {
    std::vector<Slot> read;
    for (;;) {
        std::size_t first = 0;
        std::size_t count = 0;
        {
            std::unique_lock lock(mutex_);
            ++readersWaiting_;
            room_.wait(lock, [&] {
                return stop_ || claimed_ == paths_.size() || claimed_ < taken_ + slots_.size();
            });
            --readersWaiting_;
            if (stop_ || claimed_ == paths_.size()) {
                return;
            }
            first = claimed_;
            count = std::min({chunk_, paths_.size() - first, taken_ + slots_.size() - first});
            claimed_ += count;
        }
        read.assign(count, Slot{});
        for (std::size_t k = 0; k < count; ++k) {
            Slot& slot = read[k];
            slot.filled = true;
            slot.ahead.renamesBefore = renamesDone_.load();
            const std::string path(paths_[first + k]);
            try {
                Existence found = fs_.Examine(path);
                slot.ahead.exists = found.regularFile;
                slot.ahead.whyMissing = std::move(found.reason);
                if (slot.ahead.exists) {
                    slot.ahead.read = ReadDataFile(fs_, path);
                }
            } catch (...) {
                // The error belongs to the file's turn, where reading it again raises it.
                slot.readFailed = true;
            }
        }
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t index = first + k;
                slots_[index % slots_.size()] = std::move(read[k]);
                if (runWaiting_ && index >= waitFrom_ && index <= waitTo_) {
                    wake = --waitMissing_ == 0;
                }
            }
        }
        if (wake) {
            filled_.notify_one();
        }
    }
}

std::optional<ReadAheadChecker::Ahead> ReadAheadChecker::TakeNext(std::size_t index) {
    if (readers_.empty()) {
        return std::nullopt;
    }
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[index % slots_.size()];
    if (!slot.filled) {
        // Wait for a batch of entries rather than for each one.
        waitFrom_ = index;
        waitTo_ = std::min(index + kBatch, paths_.size()) - 1;
        waitMissing_ = 0;
        for (std::size_t k = waitFrom_; k <= waitTo_; ++k) {
            waitMissing_ += slots_[k % slots_.size()].filled ? 0 : 1;
        }
        runWaiting_ = true;
        filled_.wait(lock, [&] { return waitMissing_ == 0; });
        runWaiting_ = false;
    }
    std::optional<Ahead> ahead;
    if (!slot.readFailed) {
        ahead = std::move(slot.ahead);
    }
    slot = Slot{};
    taken_ = index + 1;
    const bool wake = readersWaiting_ > 0 && claimed_ < paths_.size() &&
                      claimed_ + std::min(kRoom, slots_.size()) <= taken_ + slots_.size();
    lock.unlock();
    if (wake) {
        room_.notify_all();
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
    if (inStep_ && next_ < paths_.size() && paths_[next_] == path) {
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
