#include "cli/DryRunFileSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/CommandLine.h"

namespace datacheck::cli {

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
    const std::string key = Key(path);
    if (const auto it = arrived_.find(key); it != arrived_.end()) {
        return it->second;
    }
    return left_.count(key) ? std::string() : path;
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

RenameResult DryRunFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
    const std::lock_guard lock(mutex_);
    const std::string source = OnDisk(from);
    if (source.empty()) {
        return {RenameResult::Kind::Failed, std::strerror(ENOENT)};
    }
    const std::string origin = Key(from);
    const std::string target = Key(to);
    if (origin == target) {
        if (RenamesOntoItself()) {
            return {RenameResult::Kind::Renamed, {}};
        }
        return {RenameResult::Kind::TargetExists, TargetTakenWords()};
    }
    if (arrived_.count(target) || (!left_.count(target) && NameTakenOnDisk(to))) {
        return {RenameResult::Kind::TargetExists, TargetTakenWords()};
    }
    arrived_.erase(origin);
    left_.insert(origin);
    left_.erase(target);
    arrived_[target] = source;
    return {RenameResult::Kind::Renamed, {}};
}

}  // namespace datacheck::cli
