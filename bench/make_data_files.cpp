// SPDX-License-Identifier: GPL-3.0-or-later
// Makes a folder of data files for benchmarks: a mix that passes, fails by name,
// fails by size, has an unknown format, and paths that are missing. Writes the
// list of all paths (missing ones included) to <folder>/list.txt.
//
//   make-data-files FOLDER COUNT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/datafile/DataHeader.h"

namespace {

std::string Header(int nameNumber, int recordCount, int formatCode) {
    return dataheader::HeaderBytes({"XY", std::to_string(nameNumber), "0",
                                    std::to_string(recordCount), std::to_string(formatCode)});
}

void Write(const std::string& path, const std::string& header, long long size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 ||
        ::write(fd, header.data(), header.size()) != static_cast<ssize_t>(header.size()) ||
        ::ftruncate(fd, size) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
}

std::string Number(int n) {
    return n >= 1000 ? std::to_string(n) : "0" + std::to_string(n);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-data-files FOLDER COUNT\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int count = std::stoi(argv[2]);
    std::filesystem::create_directories(folder);
    std::ofstream list(folder / "list.txt");
    for (int i = 0; i < count; ++i) {
        const int records = i % 4;
        const long long size = dataheader::SizeFor(9, records);
        std::string name = "XY~" + Number(i) + ".05";
        switch (i % 10) {
            case 0:  // wrong name: one zero too few
                name = "XY~" + std::to_string(i) + "x.05";
                Write((folder / name).string(), Header(i, records, 9), size);
                break;
            case 1:  // wrong size
                Write((folder / name).string(), Header(i, records, 9), size + 68);
                break;
            case 2:  // unknown format
                Write((folder / name).string(), Header(i, records, 10), size);
                break;
            case 3:  // missing
                break;
            default:
                Write((folder / name).string(), Header(i, records, 9), size);
                break;
        }
        list << (folder / name).string() << '\n';
    }
    return 0;
}
