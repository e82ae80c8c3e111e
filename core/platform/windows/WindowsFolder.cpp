// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/windows/WindowsFolder.h"

#include <windows.h>

#include "core/platform/FolderView.h"
#include "core/platform/windows/LongPath.h"
#include "core/platform/windows/WideText.h"
#include "core/platform/windows/WindowsFileSystem.h"

namespace datacheck {
WindowsFolder::WindowsFolder(void* handle, const std::string& folder, FileSystem& outer)
    : handle_(handle), prefix_(folder + '\\'), outer_(outer) {}

WindowsFolder::~WindowsFolder() {
    CloseHandle(handle_);
}

bool WindowsFolder::Inside(const std::string& path) const {
    return NameInFolder(path, prefix_, '\\').has_value();
}

bool WindowsFolder::IsRegularFile(const std::string& path) {
    return Inside(path) && outer_.IsRegularFile(path);
}

Existence WindowsFolder::Examine(const std::string& path) {
    if (!Inside(path)) {
        return {false, ReasonKind::NameNotPlain};
    }
    return outer_.Examine(path);
}

OpenResult WindowsFolder::OpenForReading(const std::string& path) {
    if (!Inside(path)) {
        return {nullptr, ReasonKind::NameNotPlain};
    }
    return outer_.OpenForReading(path);
}

RenameResult WindowsFolder::RenameNoReplace(const std::string& from, const std::string& to) {
    if (!Inside(from) || !Inside(to)) {
        return {RenameResult::Kind::Failed, ReasonKind::NameNotPlain};
    }
    // The folder is held open without sharing its removal: its path names
    // this folder until it is closed.
    return outer_.RenameNoReplace(from, to);
}

std::optional<FileIdentity> WindowsFolder::IdentityAt(const std::string& path) {
    return LookUpIdentity(path).identity;
}

IdentityLookup WindowsFolder::LookUpIdentity(const std::string& path) {
    if (!Inside(path)) {
        return {std::nullopt, ReasonKind::NameNotPlain};
    }
    const auto wide = WideFromUtf8(path);
    if (!wide) {
        return {std::nullopt, ReasonKind::PathNotUtf8};
    }
    // A link at the name is itself, not the file it points to.
    const HANDLE handle =
        CreateFileW(ExtendedLengthPath(*wide).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            return {};
        }
        return {std::nullopt, Reason::Windows(code)};
    }
    Reason error;
    const auto identity = IdentityOfHandle(handle, error);
    CloseHandle(handle);
    return {identity, error};
}

RenameResult WindowsFolder::FinishStoppedRename(const std::string& from, const std::string& to) {
    if (!Inside(from) || !Inside(to)) {
        return {RenameResult::Kind::Failed, ReasonKind::NameNotPlain};
    }
    return outer_.FinishStoppedRename(from, to);
}

std::unique_ptr<FileSystem> OpenWindowsFolder(FileSystem& outer, const std::string& folder,
                                              Reason& error) {
    error.clear();
    // "C:" alone is drive C's current folder, "" the current drive's root: the
    // folders of "C:\x" and "\x".
    const bool drive = folder.size() == 2 && folder[1] == ':';
    const auto wide = WideFromUtf8(folder.empty() || drive ? folder + '\\' : folder);
    if (!wide) {
        error = ReasonKind::PathNotUtf8;
        return nullptr;
    }
    // No FILE_SHARE_DELETE: while it is open, nobody moves or removes it. A
    // link in the folder's path is followed, as the run's renames followed it.
    const HANDLE handle = CreateFileW(ExtendedLengthPath(*wide).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            error = Reason::Windows(code);
        }
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        error = Reason::Windows(GetLastError());
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        // A file stands where the folder was: no file of it is there.
    } else {
        return std::make_unique<WindowsFolder>(handle, folder, outer);
    }
    CloseHandle(handle);
    return nullptr;
}

}  // namespace datacheck
