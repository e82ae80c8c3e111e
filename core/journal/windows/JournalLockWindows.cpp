// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "core/journal/JournalLock.h"
#include "core/platform/windows/LinkTest.h"
#include "core/platform/windows/LongPath.h"
#include "core/platform/windows/WideText.h"

namespace datacheck {
namespace {

// Takes an exclusive lock, without waiting, on one byte of a journal's lock file, the byte being
// picked by the key. TryJournalLock opens that file, creating it when absent, turns down anything
// but a disk file that is no link, and then asks for the byte. The caller gets Held with a lock
// object, Busy, or an error. Once the lock is held, the handle belongs to the FileRangeLock, whose
// lifetime is that of the lock; the failure paths after a successful open close it themselves.
class FileRangeLock final : public JournalLock {
public:
    explicit FileRangeLock(HANDLE handle) : handle_(handle) {}
    ~FileRangeLock() override { CloseHandle(handle_); }  // closing lets the byte go
    FileRangeLock(const FileRangeLock&) = delete;
    FileRangeLock& operator=(const FileRangeLock&) = delete;

private:
    HANDLE handle_;
};

// Keys far beyond any data: Windows refuses reads and writes of a locked
// range to every other handle, so the byte must never be one the file holds.
constexpr std::uint64_t kKeyRange = std::uint64_t{1} << 40;
constexpr std::uint64_t kFirstKeyByte = std::uint64_t{1} << 60;

}  // namespace

JournalLockAttempt TryJournalLock(const std::string& journalPath, std::uint64_t key) {
    JournalLockAttempt attempt;
    const auto wide = WideFromUtf8(JournalLockPath(journalPath));
    if (!wide) {
        attempt.error = Reason::Windows(ERROR_NO_UNICODE_TRANSLATION);
        return attempt;
    }
    // The reparse-point flag opens a link itself instead of its target, so that IsLink below can
    // see it.
    const HANDLE handle =
        CreateFileW(ExtendedLengthPath(*wide).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        attempt.error = Reason::Windows(GetLastError());
        return attempt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        IsLink(handle, info.dwFileAttributes)) {
        attempt.error = Reason::Windows(ERROR_INVALID_PARAMETER);
        CloseHandle(handle);
        return attempt;
    }
    // Keys equal modulo 2^40 share a byte and so exclude each other: 5 and 2^40 + 5 both lock byte
    // 2^60 + 5.
    const std::uint64_t at = kFirstKeyByte + key % kKeyRange;
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &position)) {
        // Taken before CloseHandle, which may overwrite the thread's last error.
        const DWORD code = GetLastError();
        CloseHandle(handle);
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) {
            attempt.state = JournalLockAttempt::State::Busy;
        } else {
            attempt.error = Reason::Windows(code);
        }
        return attempt;
    }
    attempt.state = JournalLockAttempt::State::Held;
    attempt.lock = std::make_unique<FileRangeLock>(handle);
    return attempt;
}

}  // namespace datacheck
