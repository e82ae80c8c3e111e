// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "core/journal/JournalFile.h"

namespace datacheck {
namespace {

// What stands at a journal's path instead of a regular file.
ReasonKind NotAJournal(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return ReasonKind::JournalIsFifo;
    }
    if (S_ISDIR(mode)) {
        return ReasonKind::JournalIsFolder;
    }
    if (S_ISSOCK(mode)) {
        return ReasonKind::JournalIsSocket;
    }
    if (S_ISLNK(mode)) {
        return ReasonKind::JournalIsLink;
    }
    return ReasonKind::JournalIsDevice;
}

bool ReadFully(int fd, std::uint64_t offset, char* data, std::size_t count, Reason& error) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, data + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? Reason::Posix(errno) : Reason(ReasonKind::JournalShortened);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Why lines of the journal described by `st` could have been written by
// another user than this program's; nothing when they could not.
Reason DistrustOf(const struct stat& st) {
    if (st.st_uid != ::geteuid()) {
        return ReasonKind::JournalOwnedByAnother;
    }
    if ((st.st_mode & S_IWOTH) != 0) {
        return ReasonKind::JournalWritableByAll;
    }
    return {};
}

// Opens `path` for `flags` only if it is a regular file of the user's own
// that no other user may write; a symbolic link at `path` is not followed.
// Stat first: opening a FIFO would wait for a writer, or release one.
int OpenRegular(const std::string& path, int flags, bool& missing, Reason& error) {
    missing = false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = NotAJournal(st.st_mode);
        return -1;
    }
    // O_NONBLOCK: should a FIFO have taken the name meanwhile, it does not hang us.
    const int fd =
        ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        missing = errno == ENOENT;
        error = errno == ELOOP ? Reason(ReasonKind::JournalIsLink) : Reason::Posix(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = NotAJournal(st.st_mode);
        ::close(fd);
        return -1;
    }
    if (Reason doubt = DistrustOf(st); doubt) {
        error = std::move(doubt);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Creates the folders of `folder` that are missing, for the user alone: a
// journal tells which files the user has, and where. The reason of the first
// folder that could not be made, when one could not: the later ones then fail
// only because it is missing.
Reason CreateFolders(const std::filesystem::path& folder) {
    std::filesystem::path at;
    Reason first;
    for (const auto& part : folder) {
        at /= part;
        // An existing one stays as it is.
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST && first.empty()) {
            first = Reason::Posix(errno);
        }
    }
    return first;
}

class AppendFile final : public LineSink {
public:
    AppendFile(int fd, bool torn) : fd_(fd), torn_(torn) {}
    ~AppendFile() override { ::close(fd_); }
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool AppendLine(std::string_view line, Reason& error) override {
        std::string bytes;
        bytes.reserve(line.size() + 2);
        if (torn_) {
            // The last write was cut short: this line must not be glued to it.
            bytes += '\n';
        }
        bytes += line;
        bytes += '\n';
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                error = Reason::Posix(errno);
                torn_ = torn_ || done > 0;
                return false;
            }
            done += static_cast<std::size_t>(n);
            torn_ = done < bytes.size();
        }
        return true;
    }

private:
    int fd_;
    bool torn_;
};

class ReadFile final : public JournalSource {
public:
    ReadFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~ReadFile() override { ::close(fd_); }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, char* data, std::size_t count, Reason& error) override {
        return ReadFully(fd_, offset, data, count, error);
    }

private:
    int fd_;
    std::uint64_t size_;
};

enum class Rotation { None, Rotated, MovedMeanwhile };

// Moves the journal open as `fd` aside when it is due. Runs starting at once
// take turns (flock), and one that opened the journal just before another
// moved it aside finds that the path names another file now.
Rotation RotateIfDue(const std::string& path, int fd, const JournalBounds& bounds) {
    ::flock(fd, LOCK_EX);
    Rotation rotation = Rotation::None;
    struct stat mine {};
    struct stat atPath {};
    if (::fstat(fd, &mine) != 0 || ::lstat(path.c_str(), &atPath) != 0 ||
        mine.st_dev != atPath.st_dev || mine.st_ino != atPath.st_ino) {
        rotation = Rotation::MovedMeanwhile;
    } else if (mine.st_size > 0) {
        char first[4096];
        const ssize_t n = ::pread(fd, first, sizeof first, 0);
        const std::string_view text(first, n > 0 ? static_cast<std::size_t>(n) : 0);
        if (JournalRotationDue(static_cast<std::uint64_t>(mine.st_size),
                               text.substr(0, text.find('\n')), std::chrono::system_clock::now(),
                               bounds) &&
            ::rename(path.c_str(), RotatedJournalPath(path).c_str()) == 0) {
            rotation = Rotation::Rotated;
        }
    }
    ::flock(fd, LOCK_UN);
    return rotation;
}

// Whether the file's last byte ends a line (or the file is empty).
bool EndsWithLineFeed(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) {
        return true;
    }
    char last = '\n';
    return ::pread(fd, &last, 1, st.st_size - 1) != 1 || last == '\n';
}

}  // namespace

std::unique_ptr<LineSink> OpenJournalFile(const std::string& path, Reason& error,
                                          const JournalBounds& bounds) {
    const std::filesystem::path file(path);
    const Reason folderError =
        file.has_parent_path() ? CreateFolders(file.parent_path()) : Reason();
    // A journal moved aside by another run meanwhile is opened anew; a few
    // tries are plenty.
    for (int attempt = 0; attempt < 4; ++attempt) {
        bool missing = false;
        // Read as well: its first line tells its age, its last byte whether
        // the last write was cut short.
        const int fd = OpenRegular(path, O_RDWR | O_APPEND | O_CREAT, missing, error);
        if (fd < 0) {
            // Opening tells what went wrong, unless it only misses a folder
            // that could not be made: then that folder's reason is the true one.
            if (missing && !folderError.empty()) {
                error = folderError;
            }
            return nullptr;
        }
        if (attempt < 3 && RotateIfDue(path, fd, bounds) != Rotation::None) {
            ::close(fd);
            continue;
        }
        return std::make_unique<AppendFile>(fd, !EndsWithLineFeed(fd));
    }
    return nullptr;
}

std::unique_ptr<JournalSource> OpenJournalSource(const std::string& path, bool& missing,
                                                 Reason& error) {
    const int fd = OpenRegular(path, O_RDONLY, missing, error);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st {};
    ::fstat(fd, &st);
    return std::make_unique<ReadFile>(fd, static_cast<std::uint64_t>(st.st_size));
}

std::optional<std::string> ReadJournalFile(const std::string& path, Reason& error) {
    bool missing = false;
    const auto source = OpenJournalSource(path, missing, error);
    if (!source) {
        return std::nullopt;
    }
    std::string text(source->Size(), '\0');
    if (!source->ReadAt(0, text.data(), text.size(), error)) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> DefaultJournalPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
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
    return std::filesystem::current_path(error).native();
}

}  // namespace datacheck
