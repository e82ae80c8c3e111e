/*
 * Keeps a journal file as lines of bytes: one function opens it for appending and hands back a
 * sink, another reads the whole file into a string. Two helpers give the per-user default path and
 * the current folder in UTF-8. Paths arrive as UTF-8 and are converted to UTF-16 before any file
 * call; failures come back as an empty result, with words in the caller's error string where there
 * is one.
 */
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/journal/JournalFile.h"
#include "core/platform/windows/LongPath.h"
#include "core/platform/windows/WideText.h"

namespace datacheck {
namespace {

std::string LastErrorText() {
    return "Windows error " + std::to_string(GetLastError());
}

// Owns the handle from construction until the destructor closes it; copying is deleted because two
// owners would close it twice.
class AppendFile final : public LineSink {
public:
    explicit AppendFile(HANDLE handle) : handle_(handle) {}
    ~AppendFile() override { CloseHandle(handle_); }
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool AppendLine(std::string_view line, std::string& error) override {
        // Line and line break go out in one write, so another appender cannot get between them.
        std::string bytes(line);
        bytes += '\n';
        DWORD written = 0;
        // Opened for appending only, so each write lands whole at the end.
        if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr) ||
            written != bytes.size()) {
            error = LastErrorText();
            return false;
        }
        return true;
    }

private:
    HANDLE handle_;
};

}  // namespace

std::unique_ptr<LineSink> OpenJournalFile(const std::string& path, std::string& error) {
    const auto wide = WideFromUtf8(path);
    if (!wide) {
        error = "the path is not valid UTF-8";
        return nullptr;
    }
    const std::filesystem::path file(*wide);
    if (file.has_parent_path()) {
        // A failure here is not reported by itself: if the folder is still missing, the open below
        // fails and gives the error.
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    const HANDLE handle = CreateFileW(ExtendedLengthPath(*wide).c_str(), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastErrorText();
        return nullptr;
    }
    return std::make_unique<AppendFile>(handle);
}

std::optional<std::string> ReadJournalFile(const std::string& path, std::string& error) {
    const auto wide = WideFromUtf8(path);
    if (!wide) {
        error = "the path is not valid UTF-8";
        return std::nullopt;
    }
    // Binary mode keeps the bytes as stored, without turning CR LF into LF.
    std::ifstream in(std::filesystem::path(*wide), std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::string> DefaultJournalPath() {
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
    // A failed lookup gives an empty path, so both that and a failed conversion return an empty
    // string.
    return Utf8FromWide(std::filesystem::current_path(error).native()).value_or(std::string());
}

}  // namespace datacheck
