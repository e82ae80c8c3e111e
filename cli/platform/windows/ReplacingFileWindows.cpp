// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "cli/platform/ReplacingFile.h"
#include "core/platform/windows/WideText.h"

namespace datacheck::cli {
namespace {

// Creates a uniquely named temporary beside the target, takes the content through Write, and moves
// it over the target in Finish. The open handle and the placed flag carry the state between these
// steps, and the destructor reads both to decide what is left to close or delete. Finish ends the
// writing, since it gives up the handle even when a later step fails.
std::error_code LastError() {
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

std::string RandomSuffix() {
    static thread_local std::mt19937_64 bits{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits()));
    return text;
}

class WindowsReplacingFile final : public ReplacingFile {
public:
    WindowsReplacingFile(std::wstring path, std::wstring temporary, HANDLE file)
        : path_(std::move(path)), temporary_(std::move(temporary)), file_(file) {}

    ~WindowsReplacingFile() override {
        if (file_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file_);
        }
        if (!placed_) {
            ::DeleteFileW(temporary_.c_str());
        }
    }

    std::error_code Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            // WriteFile takes a 32-bit length, so longer input goes out in pieces of at most 1
            // GiB: 2.5 GiB takes at least three calls.
            const DWORD chunk =
                bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
            DWORD written = 0;
            if (!::WriteFile(file_, bytes.data(), chunk, &written, nullptr)) {
                return LastError();
            }
            bytes.remove_prefix(written);
        }
        return {};
    }

    std::error_code Finish() override {
        if (!::FlushFileBuffers(file_)) {
            return LastError();
        }
        const HANDLE file = file_;
        // Cleared before the close, so that the destructor cannot close the handle again. The
        // close must precede the move: the file was opened without sharing, which would block its
        // renaming.
        file_ = INVALID_HANDLE_VALUE;
        if (!::CloseHandle(file)) {
            return LastError();
        }
        // WRITE_THROUGH: the call returns once the new name is on disk.
        if (!::MoveFileExW(temporary_.c_str(), path_.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return LastError();
        }
        // Set only after the move; on any earlier return the destructor still deletes the
        // temporary.
        placed_ = true;
        return {};
    }

private:
    std::wstring path_;
    std::wstring temporary_;
    HANDLE file_;
    bool placed_ = false;
};

}  // namespace

ReplacingFileOpening CreateReplacingFile(const std::string& path) {
    const std::optional<std::wstring> widePath = WideFromUtf8(path);
    if (!widePath) {
        return {nullptr, std::make_error_code(std::errc::illegal_byte_sequence)};
    }
    for (int attempt = 0;; ++attempt) {
        // The path has already converted and the additions are ASCII, so this conversion has a
        // value too.
        const std::optional<std::wstring> temporary =
            WideFromUtf8(ReplacingFileTemporary(path, RandomSuffix(), "/\\"));
        // CREATE_NEW: never a file another program made.
        const HANDLE file = ::CreateFileW(temporary->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return {std::make_unique<WindowsReplacingFile>(*widePath, *temporary, file), {}};
        }
        // Only a name already taken is worth another random suffix; attempts 0 to 16 allow 17
        // tries.
        if (::GetLastError() != ERROR_FILE_EXISTS || attempt == 16) {
            return {nullptr, LastError()};
        }
    }
}

}  // namespace datacheck::cli
