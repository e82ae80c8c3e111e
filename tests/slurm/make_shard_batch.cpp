// SPDX-License-Identifier: GPL-3.0-or-later
// make-shard-batch: a batch of data files for sharded runs, spread over
// folders of many sizes, and its list of paths relative to FOLDER.
//
//   make-shard-batch FOLDER COUNT [SEED]
//
// About COUNT entries: files that pass, wrong names, wrong sizes, unknown
// formats, missing paths, paths listed twice (the second time spelled with a
// "./" or a doubled separator), and names that an earlier entry's rename
// creates. Folders hold from one file to some thousands.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tools/datafile/DataHeader.h"

namespace {

std::string Number(int n) {
    return n >= 1000 ? std::to_string(n) : "0" + std::to_string(n);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make-shard-batch FOLDER COUNT [SEED]\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const int count = std::stoi(argv[2]);
    std::mt19937 random(argc == 4 ? static_cast<unsigned>(std::stoul(argv[3])) : 20u);
    std::filesystem::create_directories(root);
    std::ofstream list(root / "list.txt", std::ios::binary);
    std::vector<std::string> listed;
    std::vector<std::string> renamedLater;
    int folder = 0;
    int leftInFolder = 0;
    std::string folderName;
    for (int i = 0; i < count; ++i) {
        if (leftInFolder == 0) {
            // Sizes from 1 to about 4,000, most of them small.
            const int scale = static_cast<int>(random() % 4);
            leftInFolder = 1 + static_cast<int>(random() % (scale == 3   ? 4000
                                                            : scale == 2 ? 300
                                                                         : 20));
            folderName = "g" + std::to_string(folder % 7) + "/d" + std::to_string(folder);
            std::filesystem::create_directories(root / folderName);
            ++folder;
        }
        --leftInFolder;
        const int records = static_cast<int>(random() % 3);
        const int format = random() % 2 ? 9 : 11;
        const std::int64_t size = dataheader::SizeFor(format, records);
        const std::string header = dataheader::HeaderBytes(
            {"XY", std::to_string(i), "0", std::to_string(records), std::to_string(format)});
        const std::string good = folderName + "/XY" + (format == 9 ? "~" : "-") + Number(i) + ".05";
        std::string path = good;
        std::int64_t length = size;
        std::string contents = header;
        const int kind = static_cast<int>(random() % 100);
        bool write = true;
        if (kind < 10) {  // wrong name
            path = folderName + "/XY" + (format == 9 ? "~" : "-") + std::to_string(i) + ".05";
            renamedLater.push_back(good + "WN_");
        } else if (kind < 18) {  // wrong size
            length += static_cast<int>(random() % 200) - 100;
        } else if (kind < 21) {  // unknown format
            contents = dataheader::HeaderBytes(
                {"XY", std::to_string(i), "0", std::to_string(records), "10"});
        } else if (kind < 24) {  // missing
            path = folderName + "/gone-" + std::to_string(i);
            write = false;
        } else if (kind < 26 && !listed.empty()) {  // listed twice, spelled another way
            const std::string& earlier = listed[random() % listed.size()];
            const auto slash = earlier.rfind('/');
            path = random() % 2 ? "./" + earlier
                                : earlier.substr(0, slash) + "//" + earlier.substr(slash + 1);
            write = false;
        } else if (kind < 28 && !renamedLater.empty()) {  // a name a rename creates
            path = renamedLater[random() % renamedLater.size()];
            write = false;
        }
        if (write) {
            const std::filesystem::path file = root / path;
            std::ofstream out(file, std::ios::binary);
            out << contents;
            out.close();
            std::filesystem::resize_file(
                file, static_cast<std::uintmax_t>(std::max<std::int64_t>(length, 0)));
        }
        listed.push_back(path);
        list << path << '\n';
    }
    return list ? 0 : 1;
}
