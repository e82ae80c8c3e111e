// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/dryrun/DryRunFileSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/platform/PathFromUtf8.h"
#include "core/platform/RenameRefusal.h"

namespace datacheck {

namespace {

// Whether `path` is its own key: no empty part or "." before its last part,
// after its root. Most paths of a list are.
bool IsOwnKey(std::string_view path, char separator) {
    std::size_t at = 0;
    while (at < path.size() && path[at] == separator && at < (separator == '\\' ? 2u : 1u)) {
        ++at;
    }
    for (;;) {
        const std::size_t end = path.find(separator, at);
        if (end == std::string_view::npos) {
            return true;  // the last part stays whatever it is
        }
        const std::string_view part = path.substr(at, end - at);
        if (part.empty() || part == ".") {
            return false;
        }
        at = end + 1;
    }
}

}  // namespace

std::string DryRunFileSystem::Key(const std::string& path) const {
    const char separator = disk_.FolderSeparator();
    if (IsOwnKey(path, separator)) {
        return path;
    }
    std::string key;
    key.reserve(path.size());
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
        // A final separator stays, once: "a//" is "a/", "//" is the root
        // and "./" the current folder, as "" says.
        if (end + 1 == path.size() && !key.empty() && key.back() != separator) {
            key += separator;
        }
        at = end + 1;
    }
    return key;
}

std::string DryRunFileSystem::OnDisk(const std::string& path) const {
    const std::string key = Key(path);
    const std::size_t hash = std::hash<std::string>{}(key);
    if (!renamedKeys_.MayHold(hash)) {
        return path;
    }
    const Shard& shard = ShardOf(hash);
    const std::shared_lock lock(shard.mutex);
    return OnDiskLocked(shard, path, key);
}

std::string DryRunFileSystem::OnDiskLocked(const Shard& shard, const std::string& path,
                                           const std::string& key) {
    const auto it = shard.renamed.find(key);
    return it == shard.renamed.end() ? path : it->second;
}

bool DryRunFileSystem::NameTakenOnDisk(const std::string& path) const {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(PathFromUtf8(path), error);
    return std::filesystem::exists(status) || disk_.IsRegularFile(path);
}

bool DryRunFileSystem::IsRegularFile(const std::string& path) {
    return Examine(path).regularFile;
}

Existence DryRunFileSystem::Examine(const std::string& path) {
    const std::string onDisk = OnDisk(path);
    return onDisk.empty() ? Existence{} : disk_.Examine(onDisk);
}

std::optional<std::string> DryRunFileSystem::NativePath(const std::string& path) {
    const std::string onDisk = OnDisk(path);
    return onDisk.empty() ? std::optional<std::string>(std::string()) : disk_.NativePath(onDisk);
}

OpenResult DryRunFileSystem::OpenForReading(const std::string& path) {
    const std::string onDisk = OnDisk(path);
    if (onDisk.empty()) {
        return {nullptr, Reason::Posix(ENOENT)};
    }
    return disk_.OpenForReading(onDisk);
}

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
    std::string origin = Key(from);
    std::string target = Key(to);
    const std::size_t originHash = std::hash<std::string>{}(origin);
    const std::size_t targetHash = std::hash<std::string>{}(target);
    Shard& originShard = ShardOf(originHash);
    Shard& targetShard = ShardOf(targetHash);
    // Both names' shards, taken together so that two renames never wait for
    // each other in a circle.
    std::unique_lock originLock(originShard.mutex, std::defer_lock);
    std::unique_lock targetLock(targetShard.mutex, std::defer_lock);
    if (&originShard == &targetShard) {
        originLock.lock();
    } else {
        std::lock(originLock, targetLock);
    }
    std::string source = OnDiskLocked(originShard, from, origin);
    if (source.empty()) {
        return {RenameResult::Kind::Failed, Reason::Posix(ENOENT)};
    }
    if (origin == target) {
        if (RenamesOntoItself()) {
            return {RenameResult::Kind::Renamed, {}};
        }
        return {RenameResult::Kind::TargetExists, TargetTakenReason()};
    }
    // The disk is as it was when the name was looked up ahead: only the
    // remembered renames change names, and those are asked first.
    const auto remembered = targetShard.renamed.find(target);
    const bool taken = remembered != targetShard.renamed.end()
                           ? !remembered->second.empty()
                           : (takenAhead ? *takenAhead : NameTakenOnDisk(to));
    if (taken) {
        return {RenameResult::Kind::TargetExists, TargetTakenReason()};
    }
    // In the filter before in the map: a reader that finds no bit finds the
    // name as it was before this rename, never a half-made one.
    renamedKeys_.Add(originHash);
    renamedKeys_.Add(targetHash);
    originShard.renamed[std::move(origin)].clear();
    targetShard.renamed[std::move(target)] = std::move(source);
    return {RenameResult::Kind::Renamed, {}};
}

}  // namespace datacheck
