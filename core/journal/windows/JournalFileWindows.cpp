// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/journal/JournalFile.h"
#include "core/platform/windows/LinkTest.h"
#include "core/platform/windows/LongPath.h"
#include "core/platform/windows/WideText.h"

namespace datacheck {
namespace {

// Opens `path` for `access` only if it is a regular disk file: a named pipe,
// a device ("NUL", "CON") or a link (a reparse point, not followed) is refused.
HANDLE OpenRegular(const std::wstring& path, DWORD access, DWORD disposition, bool& missing,
                   Reason& error) {
    missing = false;
    // The sharing mode lets other runs read, append to and even rename the journal while this
    // handle is open. Backup semantics make a folder at the path open too, so that it can be named
    // as the reason, and the reparse point flag opens a link itself instead of its target.
    const HANDLE handle = CreateFileW(
        ExtendedLengthPath(path).c_str(), access,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        error = Reason::Windows(code);
        return INVALID_HANDLE_VALUE;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // The checks run on the open handle, not on the path, so what was examined is what is handed
    // out. A refused handle is closed below; one that is returned belongs to the caller.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        error = ReasonKind::JournalIsPipeOrDevice;
    } else if (!GetFileInformationByHandle(handle, &info) ||
               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = ReasonKind::JournalIsFolder;
    } else if (IsLink(handle, info.dwFileAttributes)) {
        error = ReasonKind::JournalIsLink;
    } else {
        return handle;
    }
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
}

// A size that cannot be read counts as 0, which EndsWithLineFeed and RotateIfDue take for an empty
// file: no line feed goes before the next line, and nothing is moved aside.
std::uint64_t SizeOf(HANDLE handle) {
    LARGE_INTEGER size{};
    return GetFileSizeEx(handle, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// Reads exactly `count` bytes or fails; a count of 0 succeeds without a read. Each pass gives its
// own position, so the result does not depend on the handle's file pointer.
bool ReadFully(HANDLE handle, std::uint64_t offset, char* data, std::size_t count, Reason& error) {
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(offset + done);
        // The position is split into two 32-bit halves: 5368709120 (5 GiB) becomes OffsetHigh 1
        // and Offset 1073741824.
        position.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        DWORD got = 0;
        // ReadFile takes a 32-bit count, so one pass asks for 1 GiB at most; 2.5 GiB take at least
        // three passes.
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        if (!::ReadFile(handle, data + done, wanted, &got, &position) || got == 0) {
            error =
                got == 0 ? Reason(ReasonKind::JournalShortened) : Reason::Windows(GetLastError());
            return false;
        }
        done += got;
    }
    return true;
}

// Owns the handle. torn_ carries over from one AppendLine to the next whether the file ends within
// a line.
class AppendFile final : public LineSink {
public:
    AppendFile(HANDLE handle, bool torn) : handle_(handle), torn_(torn) {}
    ~AppendFile() override { CloseHandle(handle_); }
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool AppendLine(std::string_view line, Reason& error) override {
        std::string bytes;
        if (torn_) {
            // The last write was cut short: this line must not be glued to it.
            bytes += '\n';
        }
        bytes += line;
        bytes += '\n';
        DWORD written = 0;
        // Opened for appending only, so each write lands whole at the end.
        if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr) ||
            written != bytes.size()) {
            error = written == 0 && GetLastError() != 0 ? Reason::Windows(GetLastError())
                                                        : Reason(ReasonKind::DiskFull);
            // Part of a line may be in the file now, so the next call starts with a line feed. If
            // nothing was written, the file ends as before and torn_ keeps its value.
            torn_ = torn_ || written > 0;
            return false;
        }
        torn_ = false;
        return true;
    }

private:
    HANDLE handle_;
    bool torn_;
};

// Owns the handle. The size is taken once at opening, so Size() does not count lines that a run
// appends later.
class JournalReadFile final : public JournalSource {
public:
    explicit JournalReadFile(HANDLE handle) : handle_(handle), size_(SizeOf(handle)) {}
    ~JournalReadFile() override { CloseHandle(handle_); }
    JournalReadFile(const JournalReadFile&) = delete;
    JournalReadFile& operator=(const JournalReadFile&) = delete;

    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, char* data, std::size_t count, Reason& error) override {
        return ReadFully(handle_, offset, data, count, error);
    }

private:
    HANDLE handle_;
    std::uint64_t size_;
};

// Whether the file's last byte ends a line (or the file is empty).
bool EndsWithLineFeed(HANDLE handle) {
    // A last byte that cannot be read counts as a line feed, so a failed read here does not keep
    // the journal from being opened.
    const std::uint64_t size = SizeOf(handle);
    char last = '\n';
    Reason ignored;
    return size == 0 || !ReadFully(handle, size - 1, &last, 1, ignored) || last == '\n';
}

// Moves the journal aside when it is due. Runs that start at once take turns
// by a lock on the file's first byte.
bool RotateIfDue(const std::wstring& path, HANDLE handle, const JournalBounds& bounds) {
    OVERLAPPED whole{};
    // Waits until the byte is free. The lock belongs to this handle, so the reads below through
    // the same handle are not blocked by it.
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
        return false;
    }
    bool rotated = false;
    const std::uint64_t size = SizeOf(handle);
    char first[4096];
    Reason ignored;
    // ReadFully fails when the file ends early, so no more than the file holds is asked for: 300
    // bytes of a 300-byte journal, 4096 of a larger one.
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof first));
    if (size > 0 && ReadFully(handle, 0, first, count, ignored)) {
        const std::string_view text(first, count);
        // Only the first line is passed on; without a line feed in the first 4096 bytes, all that
        // was read is passed.
        if (JournalRotationDue(size, text.substr(0, text.find('\n')),
                               std::chrono::system_clock::now(), bounds)) {
            const std::wstring rotatedPath = path + L".1";
            // Replaces an earlier file of that name, so just one journal moved aside is kept. If
            // the move fails, the caller goes on appending to the present file.
            rotated = MoveFileExW(ExtendedLengthPath(path).c_str(),
                                  ExtendedLengthPath(rotatedPath).c_str(),
                                  MOVEFILE_REPLACE_EXISTING) != 0;
        }
    }
    UnlockFileEx(handle, 0, 1, 0, &whole);
    return rotated;
}

}  // namespace

// The owner of a journal and who may write it are not asked here: the user's
// own folder (LOCALAPPDATA) keeps other users out.
std::unique_ptr<LineSink> OpenJournalFile(const std::string& path, Reason& error,
                                          const JournalBounds& bounds) {
    const auto wide = WideFromUtf8(path);
    if (!wide) {
        error = ReasonKind::PathNotUtf8;
        return nullptr;
    }
    const std::filesystem::path file(*wide);
    // The reason a folder could not be made is the true one when opening
    // then only misses it.
    std::error_code folderError;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), folderError);
    }
    // After a rotation the next pass creates a new file at the path. The fourth pass skips the
    // rotation test, so the journal is then used as it is, even when due.
    for (int attempt = 0; attempt < 4; ++attempt) {
        bool missing = false;
        const HANDLE handle =
            OpenRegular(*wide, FILE_APPEND_DATA | FILE_READ_DATA, OPEN_ALWAYS, missing, error);
        if (handle == INVALID_HANDLE_VALUE) {
            if (missing && folderError) {
                error = Reason::Windows(static_cast<unsigned long>(folderError.value()));
            }
            return nullptr;
        }
        if (attempt < 3 && RotateIfDue(*wide, handle, bounds)) {
            CloseHandle(handle);
            continue;
        }
        // The sink closes the handle from here on. A last byte other than a line feed makes it
        // begin its first line with one.
        return std::make_unique<AppendFile>(handle, !EndsWithLineFeed(handle));
    }
    return nullptr;
}

std::unique_ptr<JournalSource> OpenJournalSource(const std::string& path, bool& missing,
                                                 Reason& error) {
    // Set before the path is converted, so that a path that is not UTF-8 is not reported as a
    // missing file.
    missing = false;
    const auto wide = WideFromUtf8(path);
    if (!wide) {
        error = ReasonKind::PathNotUtf8;
        return nullptr;
    }
    // Reading does not create a journal: an absent one fails with `missing` set.
    const HANDLE handle = OpenRegular(*wide, GENERIC_READ, OPEN_EXISTING, missing, error);
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return std::make_unique<JournalReadFile>(handle);
}

std::optional<std::string> ReadJournalFile(const std::string& path, Reason& error) {
    bool missing = false;
    const auto source = OpenJournalSource(path, missing, error);
    if (!source) {
        return std::nullopt;
    }
    // An empty journal gives an empty string, not nullopt, since reading 0 bytes succeeds.
    std::string text(static_cast<std::size_t>(source->Size()), '\0');
    if (!source->ReadAt(0, text.data(), text.size(), error)) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> DefaultJournalPath() {
    // Read as wide text, because the narrow environment could lose characters that the ANSI code
    // page does not have.
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (!local || !local[0]) {
        return std::nullopt;
    }
    const auto folder = Utf8FromWide(local);
    if (!folder) {
        return std::nullopt;
    }
    return *folder + "\\datacheck\\journal.jsonl";
}

std::string CurrentFolder() {
    std::error_code error;
    // Empty when the current folder cannot be told or its name cannot be turned into UTF-8.
    return Utf8FromWide(std::filesystem::current_path(error).native()).value_or(std::string());
}

}  // namespace datacheck
