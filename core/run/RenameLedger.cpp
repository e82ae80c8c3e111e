// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/RenameLedger.h"

#include <functional>

namespace datacheck {
namespace {

// The part of a file's identity that every platform gives in full: the file
// number within its volume.
std::uint64_t FileNumberHash(const FileIdentity& identity) {
    return identity.file ^ (identity.fileHigh * 0x9E3779B97F4A7C15u);
}

}  // namespace

std::uint64_t RenameLedger::NoteRename(const std::optional<FileIdentity>& identity,
                                       const std::string& newName) {
    const std::uint64_t count = ++renames_;
    if (identity) {
        filesMoved_.Note(FileNumberHash(*identity), count);
    } else {
        unknownMoved_ = count;
    }
    // The name it took, where names alone tell. The name it freed needs
    // no note: an entry found missing ahead stays missing when a name is
    // freed, and one found there is followed by its identity.
    if (std::optional<std::string> key = fs_.ExactNameKey(newName)) {
        namesTaken_.Note(std::hash<std::string>{}(*key), count);
    }
    return count;
}

bool RenameLedger::NameTakenSince(const std::string& path, std::uint64_t since) const {
    const std::optional<std::string> key = fs_.ExactNameKey(path);
    if (!key) {
        // A rename never replaces a file, but it may have made one here, under
        // this very name or one that leads to it (a link, another letter case,
        // a short name): only the file system can tell.
        return true;
    }
    return namesTaken_.Find(std::hash<std::string>{}(*key)) > since;
}

bool RenameLedger::MayBeChanged(const FileReadAhead& ahead, const std::string& path) const {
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
    return filesMoved_.Find(FileNumberHash(*ahead.read.identity)) > since;
}

}  // namespace datacheck
