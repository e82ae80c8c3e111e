// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tools/datafile/DataHeader.h"

namespace datacheck::test {

// Puts one zero before numbers below 1000, not a fixed width: 7 gives "07", 107 gives "0107" and
// 1000 stays "1000".
inline std::string Number(int n) {
    return n >= 1000 ? std::to_string(n) : "0" + std::to_string(n);
}

// A random folder tree and a list over it: files that pass, fail by name, by
// size or by format, paths listed twice or spelled another way, names an
// earlier rename creates, missing paths. The same seed makes the same tree.
class RandomBatch {
public:
    // At most `maxEntries` entries.
    RandomBatch(unsigned seed, std::filesystem::path root, int maxEntries = 60)
        : root_(std::move(root)) {
        // Everything is drawn from this one generator in order, so adding or dropping a draw
        // changes the rest of the tree for a given seed.
        std::mt19937 random(seed);
        const int folders = 1 + static_cast<int>(random() % 7);
        // `maxEntries` must be at least 1, as a remainder by zero is undefined. The list can end
        // up shorter than `entries`, because cases 5 and 6 may add nothing.
        const int entries = 1 + static_cast<int>(random() % maxEntries);
        std::vector<std::string> renamedLater;  // new names of wrong-name files
        for (int i = 0; i < entries; ++i) {
            const std::string folder = FolderName(static_cast<int>(random() % folders));
            const int n = 100 + i;  // one number per entry: names never collide by chance
            const int records = static_cast<int>(random() % 3);
            const auto size = dataheader::SizeFor(9, records);
            const auto header = dataheader::HeaderBytes(
                {"XY", std::to_string(n), "0", std::to_string(records), "9"});
            switch (random() % 9) {
                case 0:
                    Add(folder + "/XY~" + Number(n) + ".05", header, size);
                    break;
                case 1:
                    // The number lacks its leading zero: entry 107 is written as "XY~107.05", and
                    // "XY~0107.05WN_" is kept for case 6. From 1000 on, which takes more than 900
                    // entries, both spellings agree and the name is right.
                    Add(folder + "/XY~" + std::to_string(n) + ".05", header, size);
                    renamedLater.push_back(folder + "/XY~" + Number(n) + ".05WN_");
                    break;
                case 2:
                    // The size moves by -100 to 99 bytes; a draw of 100 moves it by 0 and leaves a
                    // file that passes.
                    Add(folder + "/XY~" + Number(n) + ".05", header,
                        size + static_cast<int>(random() % 200) - 100);
                    break;
                case 3:
                    Add(folder + "/XY~" + Number(n) + ".05",
                        dataheader::HeaderBytes({"XY", std::to_string(n), "0", "1", "10"}), size);
                    break;
                case 4:
                    list_.push_back(Path(folder + "/nothing-" + std::to_string(n)));
                    break;
                case 5:  // listed twice, as it was or spelled another way
                    if (!list_.empty()) {
                        std::string again = list_[random() % list_.size()];
                        if (random() % 2) {
                            // Turns "d0/XY~0107.05" into "d0/./XY~0107.05". A slash is always
                            // found, since Path() puts one after the root.
                            again.insert(again.rfind('/'), "/.");
                        }
                        list_.push_back(again);
                    }
                    break;
                case 6:
                    if (!renamedLater.empty()) {
                        list_.push_back(Path(renamedLater[random() % renamedLater.size()]));
                    }
                    break;
                case 7:  // another spelling of the folder
                    // Wrong twice over: the number has no leading zero and the file is one byte
                    // too long.
                    Add(folder + "/XY~" + std::to_string(n) + ".05", header, size + 1,
                        random() % 2 ? "//" : "/./");
                    break;
                default:
                    // Listed by way of "sub/..", though Add() stores the file directly in the
                    // folder.
                    Add(folder + "/sub/../XY~" + Number(n) + ".05", header, size);
                    break;
            }
        }
        // Keeps the list from being empty when the draws hit only cases 5 and 6 with nothing to
        // repeat.
        if (list_.empty()) {
            list_.push_back(Path(FolderName(0) + "/nothing"));
        }
    }

    // Writes the tree afresh and the list into `listFile`.
    void Make(const std::filesystem::path& listFile) const {
        // Deletes everything under the root, including files renamed by an earlier run, so the
        // root must be a folder of the batch's own. The list is written last and survives even if
        // it lies inside.
        std::filesystem::remove_all(root_);
        // Makes all seven folders, used or not. Each needs its "sub", because a path through
        // "sub/.." resolves on POSIX systems only if "sub" exists.
        for (int f = 0; f < 7; ++f) {
            std::filesystem::create_directories(Native(FolderName(f) + "/sub"));
        }
        for (const auto& [name, contents] : files_) {
            std::ofstream out(Native(name), std::ios::binary);
            out << contents;
        }
        std::ofstream list(listFile, std::ios::binary);
        for (const auto& path : list_) {
            list << path << '\n';
        }
    }
    // Maps each regular file's path, relative to the root with forward slashes and in UTF-8, to
    // its bytes. Empty folders leave no trace, and a list file kept under the root is included.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root_)) {
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                const auto name = std::filesystem::relative(e.path(), root_).generic_u8string();
                files[std::string(name.begin(), name.end())] =
                    std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return files;
    }
    std::size_t Size() const { return list_.size(); }

private:
    // `f` must be 0 to 6; the 7 in the constructor and in Make() must match the length of this
    // table.
    static std::string FolderName(int f) {
        // Folders of various sizes and names, Chinese and a blank among them.
        static const char* const kNames[] = {"d0", "数据", "d 2", "D3", "d4/deep", "观测5", "d6"};
        return kNames[f];
    }
    std::filesystem::path Native(const std::string& name) const {
        // Going through std::u8string makes the name read as UTF-8 whatever the platform's narrow
        // encoding, which the Chinese folder names need on Windows.
        return (root_ / std::u8string(name.begin(), name.end())).make_preferred();
    }
    // Gives the path as listed: the root, then `name` with its last slash replaced by `glue`, so
    // "d0/XY~107.05" with "//" becomes "d0//XY~107.05". `name` must contain a slash.
    std::string Path(const std::string& name, const char* glue = "/") const {
        const auto slash = name.rfind('/');
        const std::string spelled = name.substr(0, slash) + glue + name.substr(slash + 1);
        const auto root = root_.u8string();
        return std::string(root.begin(), root.end()) + "/" + spelled;
    }
    // Records one file under two names: the plain one Make() writes to, and the listed one with
    // its detour or odd separator. The header is padded with blanks, or cut, to `size`.
    void Add(const std::string& name, std::string header, std::int64_t size,
             const char* glue = "/") {
        header.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), ' ');
        std::string stored = name;
        if (const auto up = stored.find("/sub/../"); up != std::string::npos) {
            // Erases 7 of the 8 characters matched, keeping the last slash: "d0/sub/../XY~0107.05"
            // becomes "d0/XY~0107.05".
            stored.erase(up, 7);
        }
        files_[stored] = std::move(header);
        list_.push_back(Path(name, glue));
    }

    std::filesystem::path root_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> list_;
};

}  // namespace datacheck::test
