// SPDX-License-Identifier: GPL-3.0-or-later
// The least any verifier must do per listed file: one stat, one open, one read
// of 4 KiB, one close. The benchmark compares datacheck-cli against this.
//
//   floor-read LISTFILE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor-read LISTFILE\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    std::string path;
    char buffer[4096];
    long long bytes = 0;
    while (std::getline(list, path)) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) {
            continue;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        bytes += n > 0 ? n : 0;
        ::close(fd);
    }
    std::printf("%lld bytes read\n", bytes);
    return 0;
}
