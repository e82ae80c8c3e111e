// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "cli/platform/ReplacingFile.h"

namespace datacheck::cli {
namespace {

std::error_code LastError() {
    return {errno, std::system_category()};
}

std::string RandomSuffix() {
    static thread_local std::mt19937_64 bits{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits()));
    return text;
}

// The folder's entry for the new name is on disk only once the folder is.
std::error_code SyncFolderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    const std::string folder =
        cut == std::string::npos ? std::string(".") : path.substr(0, cut == 0 ? 1 : cut);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return LastError();
    }
    std::error_code error;
    // Some file systems cannot sync a folder and say so with EINVAL: the
    // rename is then as durable as they make it.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        error = LastError();
    }
    ::close(fd);
    return error;
}

class PosixReplacingFile final : public ReplacingFile {
public:
    PosixReplacingFile(std::string path, std::string temporary, int fd)
        : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd) {}

    ~PosixReplacingFile() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!placed_) {
            ::unlink(temporary_.c_str());
        }
    }

    std::error_code Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return LastError();
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return {};
    }

    std::error_code Finish() override {
        if (::fsync(fd_) != 0) {
            return LastError();
        }
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            return LastError();
        }
        if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
            return LastError();
        }
        placed_ = true;
        return SyncFolderOf(path_);
    }

private:
    std::string path_;
    std::string temporary_;
    int fd_;
    bool placed_ = false;
};

}  // namespace

ReplacingFileOpening CreateReplacingFile(const std::string& path) {
    // O_EXCL: never a file another program made, nor one a link leads to.
    // 0666 under the umask: the mode any new file of the user's gets.
    for (int attempt = 0;; ++attempt) {
        std::string temporary = ReplacingFileTemporary(path, RandomSuffix(), "/");
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return {std::make_unique<PosixReplacingFile>(path, std::move(temporary), fd), {}};
        }
        if (errno != EEXIST || attempt == 16) {
            return {nullptr, LastError()};
        }
    }
}

}  // namespace datacheck::cli
