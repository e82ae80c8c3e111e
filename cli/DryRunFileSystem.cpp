/*
 * Answers questions about files as if the renames asked for had been made, while the disk keeps
 * its names. A rename is only remembered: arrived_ maps a new name's key to the path that holds
 * the file on disk, and left_ holds the keys of names moved away. Questions about a source
 * translate the path through these two under mutex_, then ask disk_ with the lock released.
 * Questions about a target go to the disk directly, and the rename itself weighs their answer
 * against what is remembered.
 */
#include "cli/DryRunFileSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/CommandLine.h"

namespace datacheck::cli {

// Gives the spellings of one path one key: with '/' as separator, "a//b/./c" becomes "a/b/c", as
// the empty part and the inner "." are skipped. A ".." is kept, since what it names can depend on
// links on the disk.
std::string DryRunFileSystem::Key(const std::string& path) const {
    const char separator = disk_.FolderSeparator();
    std::string key;
    std::size_t at = 0;
    // A root stays as it is: "/", or the "\\" that starts a share's path.
    while (at < path.size() && path[at] == separator && at < (separator == '\\' ? 2u : 1u)) {
        key += separator;
        ++at;
    }
    bool first = true;
    while (at < path.size()) {
        std::size_t end = path.find(separator, at);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string_view part(path.data() + at, end - at);
        // "a//b" and "a/./b" name "a/b"; a final "." or separator keeps its
        // meaning (a folder), so it stays.
        if (!part.empty() && (part != "." || end == path.size())) {
            if (!first) {
                key += separator;
            }
            key.append(part);
            first = false;
        }
        if (end + 1 == path.size()) {
            key += separator;
        }
        at = end + 1;
    }
    return key;
}

std::string DryRunFileSystem::OnDisk(const std::string& path) const {
    if (arrived_.empty() && left_.empty()) {
        return path;  // no rename remembered yet: every name is as on the disk
    }
    return OnDisk(path, Key(path));
}

// No key is in both sets. After a to b and b to c, arrived_ holds c with the path a, and left_
// holds a and b: c is read from a, and the other two give an empty string, which means no such
// file.
std::string DryRunFileSystem::OnDisk(const std::string& path, const std::string& key) const {
    if (const auto it = arrived_.find(key); it != arrived_.end()) {
        return it->second;
    }
    return left_.count(key) ? std::string() : path;
}

bool DryRunFileSystem::NameTakenOnDisk(const std::string& path) const {
    std::error_code error;
    // symlink_status does not follow a link, so one that leads nowhere still takes its name. With
    // the error argument a failure does not throw but counts as not existing, and disk_ is asked
    // as well.
    const auto status = std::filesystem::symlink_status(PathFromUtf8(path), error);
    return std::filesystem::exists(status) || disk_.IsRegularFile(path);
}

bool DryRunFileSystem::IsRegularFile(const std::string& path) {
    return Examine(path).regularFile;
}

Existence DryRunFileSystem::Examine(const std::string& path) {
    std::string onDisk;
    {
        const std::lock_guard lock(mutex_);
        onDisk = OnDisk(path);
    }
    return onDisk.empty() ? Existence{} : disk_.Examine(onDisk);
}

std::optional<std::string> DryRunFileSystem::NativePath(const std::string& path) {
    std::string onDisk;
    {
        const std::lock_guard lock(mutex_);
        onDisk = OnDisk(path);
    }
    // A name moved away gives an empty string, which a caller can tell from nullopt.
    return onDisk.empty() ? std::optional<std::string>(std::string()) : disk_.NativePath(onDisk);
}

OpenResult DryRunFileSystem::OpenForReading(const std::string& path) {
    std::string onDisk;
    {
        const std::lock_guard lock(mutex_);
        onDisk = OnDisk(path);
    }
    if (onDisk.empty()) {
        return {nullptr, std::strerror(ENOENT)};
    }
    return disk_.OpenForReading(onDisk);
}

// Looks at the disk alone, without the lock: RenameNoReplaceLookedUp uses this answer only for a
// name that no remembered rename has touched.
std::optional<bool> DryRunFileSystem::LookUpTarget(const std::string& to) {
    return NameTakenOnDisk(to);
}

std::optional<std::string> DryRunFileSystem::NativeTargetPath(const std::string& to) {
    return disk_.NativePath(to);
}

RenameResult DryRunFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
    return RenameNoReplaceLookedUp(from, to, std::nullopt);
}

RenameResult DryRunFileSystem::RenameNoReplaceLookedUp(const std::string& from,
                                                       const std::string& to,
                                                       std::optional<bool> takenAhead) {
    // Held to the end, so that checking the target and taking it are one step; otherwise two
    // threads could both find the same name free.
    const std::lock_guard lock(mutex_);
    std::string origin = Key(from);
    std::string source = OnDisk(from, origin);
    if (source.empty()) {
        return {RenameResult::Kind::Failed, std::strerror(ENOENT)};
    }
    std::string target = Key(to);
    if (origin == target) {
        if (RenamesOntoItself()) {
            return {RenameResult::Kind::Renamed, {}};
        }
        return {RenameResult::Kind::TargetExists, TargetTakenWords()};
    }
    // The disk is as it was when the name was looked up ahead: only the
    // remembered renames change names, and those are asked first.
    if (arrived_.count(target) ||
        (!left_.count(target) && (takenAhead ? *takenAhead : NameTakenOnDisk(to)))) {
        return {RenameResult::Kind::TargetExists, TargetTakenWords()};
    }
    // Each key is moved from only at its last use, so the erase by origin comes before the insert,
    // and the erase by target before the assignment.
    arrived_.erase(origin);
    left_.insert(std::move(origin));
    left_.erase(target);
    arrived_[std::move(target)] = std::move(source);
    return {RenameResult::Kind::Renamed, {}};
}

}  // namespace datacheck::cli
