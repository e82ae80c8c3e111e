// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/ReadAheadChecker.h"

#include <algorithm>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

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

// Rings side by side, one per processor, each with enough files in flight to
// be worth a thread. On two processors a third and a fourth ring only added
// hand-overs; on fifteen, four rings took a warm cache in two thirds of the
// time of two, and beyond four the run's own thread, which takes every file in
// order, comes next as the limit.
constexpr std::size_t kMostRings = 4;
constexpr std::size_t kLeastPerRing = 16;

// The part of a file's identity that every platform gives in full: the file
// number within its volume.
std::uint64_t FileNumberHash(const FileIdentity& identity) {
    return identity.file ^ (identity.fileHigh * 0x9E3779B97F4A7C15u);
}

PathBlock BlockOf(const FileList& list) {
    std::size_t bytes = 0;
    for (int i = 0; i < list.Count(); ++i) {
        bytes += list.CaptionSize(i);
    }
    PathBlock block;
    block.Reserve(static_cast<std::size_t>(list.Count()), bytes);
    std::string storage;
    for (int i = 0; i < list.Count(); ++i) {
        block.Append(list.CaptionView(i, storage));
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
                                   int readers, const ThreadStarter& startThread, ReaderKind kind)
    : ReadAheadChecker(fs, BlockOf(list), options, readers, startThread, kind) {}

ReadAheadChecker::ReadAheadChecker(FileSystem& fs, const std::vector<std::string>& paths,
                                   VerifyOptions options, int readers,
                                   const ThreadStarter& startThread, ReaderKind kind)
    : ReadAheadChecker(fs, BlockOf(paths), options, readers, startThread, kind) {}

ReadAheadChecker::ReadAheadChecker(FileSystem& fs, PathBlock paths, VerifyOptions options,
                                   int readers, const ThreadStarter& startThread, ReaderKind kind)
    : fs_(fs),
      paths_(std::move(paths)),
      options_(options),
      slots_(std::min(kWindow, std::max<std::size_t>(paths_.size(), 1))) {
    try {
        StartReaders(readers, startThread, kind);
    } catch (...) {
        StopReaders();  // a started reader waits for work until told to stop
        throw;
    }
}

void ReadAheadChecker::StartReaders(int readers, const ThreadStarter& startThread,
                                    ReaderKind kind) {
    // The readers' vector has its room beforehand: a started reader must never
    // be dropped by a failed allocation, which would wait for it forever.
    const auto start = [&](std::function<void()> read) {
        try {
            readers_.push_back(startThread ? SmallStackThread(startThread(std::move(read)))
                                           : SmallStackThread(std::move(read)));
            return true;
        } catch (const std::system_error&) {
            // The readers there are suffice; with none, each file is read at its turn.
            return false;
        } catch (const std::bad_alloc&) {
            return false;  // as a refused thread
        }
    };
    // A ring reads the platform's own files only, not those of a test's double.
    if (kind != ReaderKind::Threads && paths_.size() > 0 &&
        fs_.NativePath(std::string(paths_[0]))) {
        if (StartRings(readers, start)) {
            return;
        }
    }
    const std::size_t wanted =
        std::min(paths_.size(), static_cast<std::size_t>(ThreadsThatFit(readers)));
    chunk_ = std::clamp<std::size_t>(paths_.size() / (std::max<std::size_t>(wanted, 1) * 16), 1,
                                     kMostAtATime);
    AllocateBatches(wanted, kMostAtATime);
    readers_.reserve(wanted);
    for (std::size_t k = 0; k < wanted && start([this, k] { ReadAhead(batches_[k]); }); ++k) {
    }
}

void ReadAheadChecker::AllocateBatches(std::size_t readers, std::size_t each) {
    batches_.resize(readers);
    for (Batch& batch : batches_) {
        batch.reserve(each);
    }
}

bool ReadAheadChecker::StartRings(int readers,
                                  const std::function<bool(std::function<void()>)>& start) {
    // Where files cost processor time rather than waiting (a warm cache), one
    // ring's thread is the run's bottleneck: a ring per processor, up to
    // kMostRings, shares that work. The files in flight are shared among them.
    const std::size_t inFlight = std::min(
        {paths_.size(), 2 * static_cast<std::size_t>(std::max(readers, 1)), slots_.size()});
    const std::size_t processors = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t count =
        std::clamp<std::size_t>(std::min(processors, inFlight / kLeastPerRing), 1, kMostRings);
    rings_.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        std::unique_ptr<FileRing> ring = MakeFileRing((inFlight + k) / count);
        if (!ring) {
            break;
        }
        rings_.push_back(std::move(ring));
    }
    if (rings_.empty()) {
        return false;
    }
    ringRenamesBefore_.assign(slots_.size(), 0);
    ringParked_.resize(slots_.size());
    // A ring hands over at most each of its files twice a round.
    AllocateBatches(rings_.size(), 2 * slots_.size());
    readers_.reserve(rings_.size());
    std::size_t started = 0;
    while (started < rings_.size() &&
           start([this, started] { ReadAheadOnRing(*rings_[started], batches_[started]); })) {
        ++started;
    }
    // A ring whose thread was refused is not used; with none, each file is
    // read at its turn.
    rings_.resize(started);
    return true;
}

ReadAheadChecker::~ReadAheadChecker() {
    StopReaders();
}

void ReadAheadChecker::StopReaders() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    for (SmallStackThread& reader : readers_) {
        reader.Join();
    }
}

ReadAheadChecker::Slot ReadAheadChecker::ReadOne(std::size_t index) {
    Slot slot;
    slot.filled = true;
    slot.ahead.renamesBefore = renamesDone_.load();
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

std::optional<ReadAheadChecker::Slot> ReadAheadChecker::FromRing(RingFile& file) {
    std::optional<Slot>& parked = ringParked_[file.index % slots_.size()];
    if (file.lookedUp) {
        // The second hand-over: the new name looked up once the file was closed.
        Slot slot = std::move(*parked);
        parked.reset();
        slot.ahead.read.newNameTaken = file.taken;
        return slot;
    }
    Slot slot;
    slot.filled = true;
    slot.ahead.renamesBefore = ringRenamesBefore_[file.index % slots_.size()];
    try {
        slot.ahead.exists = file.existence.regularFile;
        slot.ahead.whyMissing = std::move(file.existence.reason);
        slot.readFailed = file.existence.resourceShort || file.openResourceShort;
        if (file.opened) {
            slot.ahead.read = ReadOpenFile(*file.file);
            // The run's path, not the platform's: the name is judged as listed.
            JudgeRead(slot.ahead.read, std::string(paths_[file.index]), fs_.FolderSeparator());
            const auto& judgement = slot.ahead.read.judgement;
            if (judgement && judgement->finding == Finding::Marked) {
                std::optional<std::string> target = fs_.NativeTargetPath(judgement->newName);
                if (target && !target->empty()) {
                    // Handed over again once the ring has looked the name up.
                    file.lookUp = std::move(*target);
                    parked = std::move(slot);
                    return std::nullopt;
                }
            }
        } else {
            slot.ahead.read.openError = std::move(file.openError);
        }
    } catch (const std::bad_alloc&) {
        slot.outOfMemory = true;
    } catch (...) {
        slot.readFailed = true;
    }
    return slot;
}

void ReadAheadChecker::Deliver(Batch& read, std::size_t finished) {
    bool wake = false;
    bool idle = false;
    {
        std::lock_guard lock(mutex_);
        for (auto& [index, slot] : read) {
            slots_[index % slots_.size()] = std::move(slot);
            if (runWaiting_ && index >= waitFrom_ && index <= waitTo_) {
                wake = --waitMissing_ == 0;
            }
        }
        busy_ -= finished;
        idle = hold_ && busy_ == 0;
    }
    delivered_ += read.size();
    read.clear();
    if (wake) {
        filled_.notify_one();
    }
    if (idle) {
        idle_.notify_one();
    }
}

void ReadAheadChecker::ReadAhead(Batch& read) {
    for (;;) {
        std::size_t first = 0;
        std::size_t count = 0;
        {
            std::unique_lock lock(mutex_);
            ++readersWaiting_;
            room_.wait(lock, [&] {
                return stop_ || claimed_ == paths_.size() ||
                       (!hold_ && claimed_ < taken_ + slots_.size());
            });
            --readersWaiting_;
            if (stop_ || claimed_ == paths_.size()) {
                return;
            }
            first = claimed_;
            count = std::min({chunk_, paths_.size() - first, taken_ + slots_.size() - first});
            claimed_ += count;
            busy_ += count;
        }
        for (std::size_t k = 0; k < count; ++k) {
            read.emplace_back(first + k, ReadOne(first + k));
        }
        Deliver(read, count);
    }
}

void ReadAheadChecker::ReadAheadOnRing(FileRing& ring, Batch& read) {
    std::size_t closedBefore = 0;
    std::string path;
    for (;;) {
        std::size_t first = 0;
        std::size_t count = 0;
        {
            std::unique_lock lock(mutex_);
            if (ring.Busy() == 0) {
                ++readersWaiting_;
                room_.wait(lock, [&] {
                    return stop_ || claimed_ == paths_.size() ||
                           (!hold_ && claimed_ < taken_ + slots_.size());
                });
                --readersWaiting_;
                if (claimed_ == paths_.size()) {
                    return;
                }
            }
            if (stop_) {
                return;  // the ring closes what it still has open
            }
            if (!hold_) {
                first = claimed_;
                count =
                    std::min({ring.Room(), paths_.size() - first, taken_ + slots_.size() - first});
                claimed_ += count;
                busy_ += count;
            }
        }
        std::size_t finished = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t index = first + k;
            ringRenamesBefore_[index % slots_.size()] = renamesDone_.load();
            std::optional<std::string> native;
            try {
                path.assign(paths_[index]);
                native = fs_.NativePath(path);
                if (native && !native->empty()) {
                    ring.Add(index, *native);
                    continue;
                }
            } catch (const std::bad_alloc&) {
                Slot slot;
                slot.filled = true;
                slot.outOfMemory = true;
                read.emplace_back(index, std::move(slot));
                ++finished;
                continue;
            }
            Slot slot;
            slot.filled = true;
            slot.ahead.renamesBefore = ringRenamesBefore_[index % slots_.size()];
            if (!native) {
                slot.readFailed = true;  // no longer the platform's path: read at the turn
            }
            read.emplace_back(index, std::move(slot));
            ++finished;
        }
        const std::size_t closed = ring.Collect([&](RingFile& file) {
            if (std::optional<Slot> slot = FromRing(file)) {
                read.emplace_back(file.index, std::move(*slot));
            }
        });
        finished += closed - closedBefore;
        closedBefore = closed;
        Deliver(read, finished);
    }
}

bool ReadAheadChecker::TakeNext(std::size_t index) {
    if (readers_.empty()) {
        return false;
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
    const bool taken = !slot.readFailed && !slot.outOfMemory;
    if (taken) {
        current_.emplace(std::move(slot.ahead));
    }
    const bool outOfMemory = slot.outOfMemory;
    // The next entry of this slot is moved in whole; what is left here is empty.
    slot.filled = slot.readFailed = slot.outOfMemory = false;
    taken_ = index + 1;
    const bool wake = readersWaiting_ > 0 && claimed_ < paths_.size() &&
                      claimed_ + std::min(kRoom, slots_.size()) <= taken_ + slots_.size();
    lock.unlock();
    if (wake) {
        room_.notify_all();
    }
    if (outOfMemory) {
        throw std::bad_alloc();
    }
    return taken;
}

template <class Call>
auto ReadAheadChecker::WithReadersHeld(Call call) {
    {
        std::unique_lock lock(mutex_);
        hold_ = true;
        idle_.wait(lock, [&] { return busy_ == 0; });
    }
    struct Release {
        ReadAheadChecker& checker;
        ~Release() {
            {
                std::lock_guard lock(checker.mutex_);
                checker.hold_ = false;
            }
            checker.room_.notify_all();
        }
    } release{*this};
    return call();
}

template <class Read, class Short>
auto ReadAheadChecker::ReadWithReadersHeld(Read read, Short isShort) {
    auto result = WithReadersHeld(read);
    if (isShort(result) && !rings_.empty()) {
        // The ring's own descriptor may be the one missing: the rest of the
        // run reads each file at its turn.
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
        readers_.clear();
        rings_.clear();
        result = read();
    }
    return result;
}

bool ReadAheadChecker::NameTakenSince(const std::string& path, std::uint64_t since) const {
    const std::optional<std::string> key = fs_.ExactNameKey(path);
    if (!key) {
        // A rename never replaces a file, but it may have made one here, under
        // this very name or one that leads to it (a link, another letter case,
        // a short name): only the file system can tell.
        return true;
    }
    const auto touched = namesTaken_.find(std::hash<std::string>{}(*key));
    return touched != namesTaken_.end() && touched->second > since;
}

bool ReadAheadChecker::MayBeChanged(const Ahead& ahead, const std::string& path) const {
    const std::uint64_t since = ahead.renamesBefore;
    if (renames_ == since) {
        return false;
    }
    if (!ahead.exists) {
        // Nothing stood here, or something that is no regular file: only a
        // rename to this name can have changed that.
        return NameTakenSince(path, since);
    }
    // The file read ahead may be one that a rename moved away.
    if (!ahead.read.identity || unknownMoved_ > since) {
        return true;
    }
    const auto moved = filesMoved_.find(FileNumberHash(*ahead.read.identity));
    return moved != filesMoved_.end() && moved->second > since;
}

bool ReadAheadChecker::Exists(const std::string& path) {
    current_.reset();
    if (inStep_ && next_ < paths_.size() && paths_[next_] == path) {
        if (TakeNext(next_++) && MayBeChanged(*current_, path)) {
            current_.reset();
            ++readAgain_;
        }
    } else {
        inStep_ = false;  // not the order the paths were given in: read at the turn
    }
    if (current_) {
        whyMissing_ = std::move(current_->whyMissing);
        return current_->exists;
    }
    Existence found = fs_.Examine(path);
    if (found.resourceShort) {
        found = ReadWithReadersHeld([&] { return fs_.Examine(path); },
                                    [](const Existence& e) { return e.resourceShort; });
    }
    whyMissing_ = std::move(found.reason);
    return found.regularFile;
}

FileReport ReadAheadChecker::Verify(const std::string& path) {
    DataFileRead read =
        current_ && current_->exists ? std::move(current_->read) : ReadDataFile(fs_, path);
    current_.reset();
    if (read.resourceShort) {
        read = ReadWithReadersHeld([&] { return ReadDataFile(fs_, path); },
                                   [](const DataFileRead& r) { return r.resourceShort; });
    }
    FileReport report = FinishVerification(fs_, path, std::move(read), options_);
    if (report.rename == RenameOutcome::Renamed) {
        // The file renamed: the one read ahead, or one read again at its turn.
        const std::uint64_t count = ++renames_;
        if (report.identity) {
            filesMoved_[FileNumberHash(*report.identity)] = count;
        } else {
            unknownMoved_ = count;
        }
        // The name it took, where names alone tell. The name it freed needs
        // no note: an entry found missing ahead stays missing when a name is
        // freed, and one found there is followed by its identity.
        if (std::optional<std::string> key = fs_.ExactNameKey(report.judgement.newName)) {
            namesTaken_[std::hash<std::string>{}(*key)] = count;
        }
        renamesDone_.store(count);
    }
    return report;
}

}  // namespace datacheck
