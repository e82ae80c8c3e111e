// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/windows/WindowsFileSystem.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/platform/ReadUntilFull.h"
#include "core/platform/windows/LongPath.h"
#include "core/platform/windows/WideText.h"
#include "core/platform/windows/WindowsFolder.h"

namespace datacheck {

// Which file an open handle is: the volume and the 128-bit file ID where the
// file system gives one (ReFS needs all 128 bits), else the 64-bit index; its
// creation time and length tell a file from a later one that got its ID.
std::optional<FileIdentity> IdentityOfHandle(HANDLE handle, Reason& error) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        error = Reason::Windows(GetLastError());
        return std::nullopt;
    }
    FileIdentity identity{
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    FILE_ID_INFO id{};
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        static_assert(sizeof id.FileId.Identifier == 2 * sizeof low);
        std::memcpy(&low, id.FileId.Identifier, sizeof low);
        std::memcpy(&high, id.FileId.Identifier + sizeof low, sizeof high);
        identity.file = low;
        identity.fileHigh = high;
    }
    identity.size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    identity.birth = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.ftCreationTime.dwHighDateTime) << 32) |
        info.ftCreationTime.dwLowDateTime);
    return identity;
}

namespace {

class WindowsOpenFile final : public OpenFile {
public:
    WindowsOpenFile(HANDLE handle, std::int64_t size, FileIdentity identity)
        : handle_(handle), size_(size), identity_(identity) {}
    ~WindowsOpenFile() override { CloseHandle(handle_); }
    WindowsOpenFile(const WindowsOpenFile&) = delete;
    WindowsOpenFile& operator=(const WindowsOpenFile&) = delete;

    std::int64_t Size() const override { return size_; }
    std::optional<FileIdentity> Identity() const override { return identity_; }

    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override {
        const auto readSome = [this](std::uint64_t at, char* data,
                                     std::size_t count) -> std::optional<std::size_t> {
            OVERLAPPED position{};
            position.Offset = static_cast<DWORD>(at);
            position.OffsetHigh = static_cast<DWORD>(at >> 32);
            const auto wanted = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
            DWORD got = 0;
            if (!ReadFile(handle_, data, wanted, &got, &position)) {
                const DWORD error = GetLastError();
                if (error == ERROR_HANDLE_EOF) {
                    return 0;  // positioned at or past the end
                }
                error_ = Reason::Windows(error);
                return std::nullopt;
            }
            return got;
        };
        return ReadUntilFull(readSome, offset, buffer, size_);
    }
    Reason ReadError() const override { return error_; }

private:
    HANDLE handle_;
    Reason error_;
    std::int64_t size_;
    FileIdentity identity_;
};

bool IsFolderSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Everything up to the last separator, or up to the colon of a drive-relative
// path such as "C:name": the folder a path names its file in.
std::wstring_view FolderOf(std::wstring_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsFolderSeparator(path[i - 1])) {
            return path.substr(0, i - 1);
        }
    }
    if (path.size() >= 2 && path[1] == L':') {
        return path.substr(0, 2);
    }
    return {};
}

}  // namespace

bool WindowsFileSystem::IsRegularFile(const std::string& path) {
    const auto wide = WideFromUtf8(path);
    if (!wide || wide->empty()) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(*wide).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// The system's own shortage: another moment, or fewer files open, may do.
bool ResourceShort(DWORD code) {
    return code == ERROR_TOO_MANY_OPEN_FILES || code == ERROR_NOT_ENOUGH_MEMORY ||
           code == ERROR_OUTOFMEMORY || code == ERROR_NO_SYSTEM_RESOURCES;
}

}  // namespace

Existence WindowsFileSystem::Examine(const std::string& path) {
    const auto wide = WideFromUtf8(path);
    if (!wide) {
        return {false, ReasonKind::PathNotUtf8};
    }
    if (wide->empty()) {
        return {};
    }
    const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(*wide).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            return {};
        }
        return {false, Reason::Windows(code), ResourceShort(code)};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return {false, ReasonKind::Folder};
    }
    return {true, {}};
}

OpenResult WindowsFileSystem::OpenForReading(const std::string& path) {
    const auto wide = WideFromUtf8(path);
    if (!wide) {
        return {nullptr, ReasonKind::PathNotUtf8};
    }
    // Others may go on reading, writing, renaming or deleting the file while it
    // is open here: a check must never get in the way of the program that owns it.
    const HANDLE handle = CreateFileW(ExtendedLengthPath(*wide).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return {nullptr, Reason::Windows(code), ResourceShort(code)};
    }
    // Devices (NUL, CON, COM1) and pipes open like files; only disk files count.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return {nullptr, ReasonKind::NotRegularFile};
    }
    Reason error;
    const auto identity = IdentityOfHandle(handle, error);
    if (!identity) {
        CloseHandle(handle);
        return {nullptr, error};
    }
    const std::int64_t size = identity->size;
    return {std::make_unique<WindowsOpenFile>(handle, size, *identity), {}};
}

RenameResult WindowsFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
    const auto wideFrom = WideFromUtf8(from);
    const auto wideTo = WideFromUtf8(to);
    if (!wideFrom || !wideTo) {
        return {RenameResult::Kind::Failed, ReasonKind::PathNotUtf8};
    }
    // A rename gives a file a new name in its own folder. Windows also takes "/",
    // which the expected name does not split on, so a name built from such a
    // path would otherwise move the file into the current folder.
    if (FolderOf(*wideFrom) != FolderOf(*wideTo)) {
        return {RenameResult::Kind::Failed, ReasonKind::NewNameInAnotherFolder};
    }
    // Without MOVEFILE_REPLACE_EXISTING an existing target is never replaced, and
    // without MOVEFILE_COPY_ALLOWED nothing is ever copied.
    if (MoveFileExW(ExtendedLengthPath(*wideFrom).c_str(), ExtendedLengthPath(*wideTo).c_str(),
                    0)) {
        return {RenameResult::Kind::Renamed, {}};
    }
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
        return {RenameResult::Kind::TargetExists, Reason::Windows(code)};
    }
    return {RenameResult::Kind::Failed, Reason::Windows(code)};
}

std::optional<FileIdentity> WindowsFileSystem::IdentityAt(const std::string& path) {
    return LookUpIdentity(path).identity;
}

IdentityLookup WindowsFileSystem::LookUpIdentity(const std::string& path) {
    const auto wide = WideFromUtf8(path);
    if (!wide) {
        return {std::nullopt, ReasonKind::PathNotUtf8};
    }
    // No access right asked: the attributes come with any handle, and the
    // file's owner is never in the way.
    const HANDLE handle = CreateFileW(ExtendedLengthPath(*wide).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

std::unique_ptr<FileSystem> WindowsFileSystem::OpenFolder(const std::string& folder,
                                                          Reason& error) {
    return OpenWindowsFolder(*this, folder, error);
}

FileSystem& NativeFileSystem() {
    static WindowsFileSystem fs;
    return fs;
}

}  // namespace datacheck
