// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/dryrun/DryRunFileSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/platform/PathFromUtf8.h"
#include "core/platform/PathKey.h"
#include "core/platform/RenameRefusal.h"

namespace datacheck {

std::string_view DryRunFileSystem::KeyOf(const std::string& path, std::string& storage) const {
    if (IsOwnPathKey(path, disk_.FolderSeparator())) {
        return path;
    }
    storage = Key(path);
    return storage;
}

std::string DryRunFileSystem::Key(const std::string& path) const {
    return PathKey(path, disk_.FolderSeparator());
}

std::string DryRunFileSystem::OnDisk(const std::string& path) const {
    std::string storage;
    const std::string_view key = KeyOf(path, storage);
    const std::size_t hash = std::hash<std::string_view>{}(key);
    if (!renamedKeys_.MayHold(hash)) {
        return path;
    }
    const auto remembered = renamed_.Find(key, hash);
    return remembered ? std::string(*remembered) : path;
}

bool DryRunFileSystem::NameTakenOnDisk(const std::string& path) const {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(PathFromUtf8(path), error);
    if (std::filesystem::exists(status)) {
        return true;
    }
    // Where the disk is the platform's own, the look-up just made has told
    // all there is; a disk of another kind (one in memory) is asked itself.
    return !disk_.NativePath(path) && disk_.IsRegularFile(path);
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
    std::string originStorage;
    std::string targetStorage;
    const std::string_view origin = KeyOf(from, originStorage);
    const std::string_view target = KeyOf(to, targetStorage);
    const std::size_t originHash = std::hash<std::string_view>{}(origin);
    const std::size_t targetHash = std::hash<std::string_view>{}(target);
    const std::lock_guard lock(renaming_);
    const auto source = renamed_.Find(origin, originHash);
    // Nothing at the origin: a name a remembered rename freed, or no name.
    if (source ? source->empty() : from.empty()) {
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
    const auto remembered = renamed_.Find(target, targetHash);
    const bool taken =
        remembered ? !remembered->empty() : (takenAhead ? *takenAhead : NameTakenOnDisk(to));
    if (taken) {
        return {RenameResult::Kind::TargetExists, TargetTakenReason()};
    }
    // In the filter before in the table: a reader that finds no bit finds the
    // name as it was before this rename, never a half-made one.
    renamedKeys_.Add(originHash);
    renamedKeys_.Add(targetHash);
    renamed_.Move(origin, originHash, target, targetHash, from);
    return {RenameResult::Kind::Renamed, {}};
}

}  // namespace datacheck
