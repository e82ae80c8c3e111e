// SPDX-License-Identifier: GPL-3.0-or-later
// A folder made to behave like a share far away: every lookup, open and read
// waits a fixed time (1 ms unless told otherwise) before it is served from the
// folder underneath. Requests are served on many threads at once, as a file
// server does, so that a client with many requests in flight gains from them.
//
//   latency-fs [--delay-us N] [--threads N] SOURCE MOUNTPOINT
//   ... (files of SOURCE appear under MOUNTPOINT)
//   fusermount3 -u MOUNTPOINT
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string source;
std::chrono::microseconds delay{1000};

void Wait() {
    std::this_thread::sleep_for(delay);
}

std::string Real(const char* path) {
    return source + path;
}

void* Init(fuse_conn_info*, fuse_config* cfg) {
    // Nothing cached by the kernel: every access reaches the far side again.
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->use_ino = 1;
    return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi) {
    Wait();
    const int result = fi ? ::fstat(static_cast<int>(fi->fh), st) : ::lstat(Real(path).c_str(), st);
    return result == 0 ? 0 : -errno;
}

int Open(const char* path, fuse_file_info* fi) {
    Wait();
    const int fd = ::open(Real(path).c_str(), fi->flags);
    if (fd < 0) {
        return -errno;
    }
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int Read(const char*, char* buffer, std::size_t size, off_t offset, fuse_file_info* fi) {
    Wait();
    const ssize_t n = ::pread(static_cast<int>(fi->fh), buffer, size, offset);
    return n >= 0 ? static_cast<int>(n) : -errno;
}

int Release(const char*, fuse_file_info* fi) {
    ::close(static_cast<int>(fi->fh));
    return 0;
}

int Rename(const char* from, const char* to, unsigned int flags) {
    Wait();
    const int result = ::renameat2(AT_FDCWD, Real(from).c_str(), AT_FDCWD, Real(to).c_str(), flags);
    return result == 0 ? 0 : -errno;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    Wait();
    DIR* dir = ::opendir(Real(path).c_str());
    if (!dir) {
        return -errno;
    }
    while (const dirent* entry = ::readdir(dir)) {
        fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    ::closedir(dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int threads = 64;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--delay-us" && i + 1 < argc) {
            delay = std::chrono::microseconds(std::atoi(argv[++i]));
        } else if (arg == "--threads" && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: latency-fs [--delay-us N] [--threads N] SOURCE MOUNTPOINT\n");
        return 2;
    }
    char* real = ::realpath(positional[0].c_str(), nullptr);
    if (!real) {
        std::perror(positional[0].c_str());
        return 1;
    }
    source = real;
    std::free(real);

    fuse_operations ops{};
    ops.init = Init;
    ops.getattr = GetAttr;
    ops.open = Open;
    ops.read = Read;
    ops.release = Release;
    ops.rename = Rename;
    ops.readdir = ReadDir;

    const std::string threadOption = "max_threads=" + std::to_string(threads);
    std::vector<std::string> args = {argv[0],      "-o", threadOption, "-o", "fsname=latency-fs",
                                     positional[1]};
    std::vector<char*> fuseArgv;
    for (auto& arg : args) {
        fuseArgv.push_back(arg.data());
    }
    return fuse_main(static_cast<int>(fuseArgv.size()), fuseArgv.data(), &ops, nullptr);
}
