/*
 * Appends lines to a file through a sink that owns the open descriptor, and reads such a file back
 * whole as one string. Both directions retry calls that a signal interrupted and otherwise hand
 * the system's message back through `error`. The default path comes from the environment alone;
 * nothing is created until the file is opened for appending.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/journal/JournalFile.h"

namespace datacheck {
namespace {

class AppendFile final : public LineSink {
public:
    // Takes over `fd`: the destructor closes it, and copying is deleted so that it is not closed
    // twice.
    explicit AppendFile(int fd) : fd_(fd) {}
    ~AppendFile() override { ::close(fd_); }
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool AppendLine(std::string_view line, std::string& error) override {
        std::string bytes(line);
        bytes += '\n';
        std::size_t done = 0;
        while (done < bytes.size()) {
            // A write may take fewer bytes than asked. With 10 bytes and a first write of 6,
            // `done` is 6 and the next call sends the remaining 4.
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                error = std::strerror(errno);
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<LineSink> OpenJournalFile(const std::string& path, std::string& error) {
    const std::filesystem::path file(path);
    if (file.has_parent_path()) {
        std::error_code ignored;  // opening tells what went wrong
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    // O_APPEND puts each write at the current end of the file; the mode 0600 counts only when the
    // file is created here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<AppendFile>(fd);
}

std::optional<std::string> ReadJournalFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // Taken before the close, which may change errno.
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::optional<std::string> DefaultJournalPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // An unset, empty or relative value falls through to HOME: "state" is skipped, "/s" gives
    // "/s/datacheck/journal.jsonl".
    if (state && state[0] == '/') {
        return std::string(state) + "/datacheck/journal.jsonl";
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        return std::string(home) + "/.local/state/datacheck/journal.jsonl";
    }
    return std::nullopt;
}

std::string CurrentFolder() {
    std::error_code error;
    // On failure the path is empty, and so is the string returned.
    return std::filesystem::current_path(error).native();
}

}  // namespace datacheck
