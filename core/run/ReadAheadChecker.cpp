// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/ReadAheadChecker.h"

#include <new>
#include <utility>

namespace datacheck {
namespace {

// Hands a run the files that readers sharing one window have read ahead. BlockOf fixes the paths,
// the constructor starts the readers, and the run's thread then calls Exists and Verify path by
// path in that order. Exists takes the next slot into current_ unless a rename may have made it
// stale. Verify uses up current_ or reads the file itself, finishes the judgement, and reports a
// rename to the ledger and the window.
PathBlock BlockOf(const FileList& list) {
    if (list.CaptionViewsStay()) {
        PathBlock block;
        block.ReserveLent(static_cast<std::size_t>(list.Count()));
        std::string storage;
        for (int i = 0; i < list.Count(); ++i) {
            block.AppendLent(list.CaptionView(i, storage));
        }
        return block;
    }
    // The sizes are summed first so that the block is reserved once. The sum is an upper bound,
    // since Append cuts a path at its first NUL.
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
      window_(paths_.size()),
      rings_(fs_, paths_, window_, startThread),
      threads_(fs_, paths_, window_, startThread),
      renames_(fs_) {
    // The destructor does not run when this constructor throws, so readers already started have to
    // be stopped here.
    try {
        StartReaders(readers, kind);
    } catch (...) {
        StopReaders();  // a started reader waits for work until told to stop
        throw;
    }
}

void ReadAheadChecker::StartReaders(int readers, ReaderKind kind) {
    // A ring reads the platform's own files only, not those of a test's double.
    if (kind != ReaderKind::Threads && paths_.size() > 0 &&
        fs_.NativePath(std::string(paths_[0]))) {
        if (rings_.Start(readers)) {
            return;
        }
    }
    // Also reached when a ring was wanted but Start returned false.
    threads_.Start(readers);
}

ReadAheadChecker::~ReadAheadChecker() {
    StopReaders();
}

void ReadAheadChecker::StopReaders() {
    // The stop has to come before the joins, which would otherwise wait for readers that are
    // themselves waiting for work.
    window_.Stop();
    rings_.Join();
    threads_.Join();
}

bool ReadAheadChecker::TakeNext(std::size_t index) {
    // Without readers nothing would fill the slot, so it is not asked for.
    if (ReaderCount() == 0) {
        return false;
    }
    ReadAheadSlot slot = window_.Take(index);
    if (slot.outOfMemory) {
        throw std::bad_alloc();
    }
    if (slot.readFailed) {
        return false;
    }
    current_.emplace(std::move(slot.ahead));
    return true;
}

template <class Call>
auto ReadAheadChecker::WithReadersHeld(Call call) {
    window_.Hold();
    // Released by a destructor so that the readers go on even when `call` throws.
    struct Release {
        ReadAheadWindow& window;
        ~Release() { window.Release(); }
    } release{window_};
    return call();
}

template <class Read, class Short>
auto ReadAheadChecker::ReadWithReadersHeld(Read read, Short isShort) {
    auto result = WithReadersHeld(read);
    // Reached after a second try with the readers held. Only if that is still short and rings are
    // running are they given up for a third try, which needs no hold.
    if (isShort(result) && rings_.Any()) {
        // The ring's own descriptor may be the one missing: the rest of the
        // run reads each file at its turn.
        window_.Stop();
        rings_.Join();
        result = read();
    }
    return result;
}

bool ReadAheadChecker::Exists(const std::string& path) {
    current_.reset();
    // Once out of step, the run stays so: with paths a, b, c, asking for c after a finds b at
    // next_, and a later request for b is read at its turn too.
    if (inStep_ && next_ < paths_.size() && paths_[next_] == path) {
        // next_ moves on even when the slot cannot be used, which keeps it level with the run's
        // position.
        if (TakeNext(next_++) && renames_.MayBeChanged(*current_, path)) {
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
    // What was read ahead counts only if the file was found then; otherwise it is read now.
    DataFileRead read =
        current_ && current_->exists ? std::move(current_->read) : ReadDataFile(fs_, path);
    // Cleared because its read may have been moved from, so a second Verify reads the file afresh.
    current_.reset();
    if (read.resourceShort) {
        read = ReadWithReadersHeld([&] { return ReadDataFile(fs_, path); },
                                   [](const DataFileRead& r) { return r.resourceShort; });
    }
    FileReport report = FinishVerification(fs_, path, std::move(read), options_);
    if (report.rename == RenameOutcome::Renamed) {
        // The file renamed: the one read ahead, or one read again at its turn.
        window_.SetRenamesDone(renames_.NoteRename(report.identity, report.judgement.newName));
    }
    return report;
}

}  // namespace datacheck
