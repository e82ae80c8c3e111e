// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/ThreadedReaders.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "core/platform/SmallStackThread.h"

namespace datacheck {
namespace {

// Entries a reader takes at a time: on a warm cache a file takes about as long
// as a lock handed between threads, so readers take several; with few entries
// each reader takes one, so that all of them have a request in flight.
constexpr std::size_t kMostAtATime = 8;
// Files read by their whole paths after one was left to its turn.
constexpr std::size_t kWholePathsAfterShortage = 1024;

}  // namespace

ThreadedReaders::ThreadedReaders(FileSystem& fs, const PathBlock& paths, ReadAheadWindow& window,
                                 ReaderThreads::Starter start)
    : fs_(fs), paths_(paths), window_(window), threads_(std::move(start)) {}

void ThreadedReaders::Start(int readers) {
    const std::size_t wanted =
        std::min(paths_.size(), static_cast<std::size_t>(ThreadsThatFit(readers)));
    chunk_ = std::clamp<std::size_t>(paths_.size() / (std::max<std::size_t>(wanted, 1) * 16), 1,
                                     kMostAtATime);
    readers_.resize(wanted);
    for (Reader& reader : readers_) {
        reader.batch.reserve(kMostAtATime);
        reader.inFolders = MakeInFolderReader(kMostAtATime);
        reader.held.reserve(kMostAtATime);
    }
    threads_.Reserve(wanted);
    for (std::size_t k = 0; k < wanted && threads_.Start([this, k] { ReadAhead(readers_[k]); });
         ++k) {
    }
}

ReadAheadSlot ThreadedReaders::ReadOne(std::size_t index, Reader& reader) {
    ReadAheadSlot slot;
    slot.filled = true;
    slot.ahead.renamesBefore = window_.RenamesDone();
    try {
        const std::string path(paths_[index]);
        if (reader.wholePathsLeft > 0) {
            --reader.wholePathsLeft;
        } else if (reader.inFolders) {
            if (const std::optional<std::string> native = fs_.NativePath(path)) {
                ReadInFolder(path, *native, reader, slot);
                return slot;
            }
        }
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

void ThreadedReaders::ReadInFolder(const std::string& path, const std::string& native,
                                   Reader& reader, ReadAheadSlot& slot) {
    if (native.empty()) {
        return;  // nothing is there
    }
    ExaminedFile found = reader.inFolders->Examine(native);
    if (found.folder != ExaminedFile::kNoFolder) {
        // Room was made for a hand-over's files: this does not allocate.
        reader.held.emplace_back(reader.batch.size(), found.folder);
    }
    slot.ahead.exists = found.existence.regularFile;
    slot.ahead.whyMissing = std::move(found.existence.reason);
    slot.readFailed = found.existence.resourceShort;
    if (!slot.ahead.exists) {
        return;
    }
    DataFileRead& read = slot.ahead.read;
    if (!found.open.file) {
        read.openError = std::move(found.open.error);
        read.resourceShort = found.open.resourceShort;
        slot.readFailed = read.resourceShort;
        return;
    }
    read = ReadOpenFile(*found.open.file);
    found.open.file.reset();  // closed before the new name is looked up, as on a ring
    JudgeRead(read, path, fs_.FolderSeparator());
    if (!read.judgement || read.judgement->finding != Finding::Marked) {
        return;
    }
    const std::optional<std::string> target = fs_.NativeTargetPath(read.judgement->newName);
    if (target && !target->empty()) {
        read.newNameTaken = reader.inFolders->Taken(*target, found.folder);
    } else {
        LookUpNewName(fs_, read);
    }
}

void ThreadedReaders::ConfirmFolders(Reader& reader) {
    if (reader.held.empty()) {
        return;
    }
    reader.inFolders->NextHandOver();
    for (const auto& [at, folder] : reader.held) {
        if (!reader.inFolders->Confirm(folder)) {
            reader.batch[at].second.readFailed = true;  // read at the turn, by its path
        }
        reader.inFolders->Release(folder);
    }
    reader.held.clear();
}

std::optional<ReadAheadWindow::Claim> ThreadedReaders::Claim(Reader& reader) {
    if (!reader.inFolders) {
        return window_.ClaimEntries(chunk_, /*mayWait=*/true);
    }
    std::optional<ReadAheadWindow::Claim> claim = window_.ClaimEntries(chunk_, /*mayWait=*/false);
    if (claim && claim->count == 0) {
        // A full window, the run holding the readers, or the list's end: a
        // folder kept open while waiting could be the descriptor that the
        // run's own thread lacks.
        reader.inFolders->LetGo();
        claim = window_.ClaimEntries(chunk_, /*mayWait=*/true);
    }
    return claim;
}

void ThreadedReaders::ReadAhead(Reader& reader) {
    while (const std::optional<ReadAheadWindow::Claim> claim = Claim(reader)) {
        for (std::size_t k = 0; k < claim->count; ++k) {
            ReadAheadSlot slot = ReadOne(claim->first + k, reader);
            reader.batch.emplace_back(claim->first + k, std::move(slot));
        }
        ConfirmFolders(reader);
        if (reader.inFolders &&
            std::any_of(reader.batch.begin(), reader.batch.end(),
                        [](const auto& read) { return read.second.readFailed; })) {
            // Nothing kept open by the time the run reads that file again.
            reader.inFolders->LetGo();
            reader.wholePathsLeft = kWholePathsAfterShortage;
        }
        window_.Deliver(reader.batch, claim->count);
    }
}

}  // namespace datacheck
