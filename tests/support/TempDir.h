// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>

namespace datacheck::test {

// A fresh folder under the system's temporary folder, removed with everything
// in it at the end of the test. `nameTail` (UTF-8) ends the folder's name, so a
// test can make its whole path awkward (Chinese, blanks).
class TempDir {
public:
    explicit TempDir(std::string_view nameTail = {})
        : TempDir(std::filesystem::temp_directory_path(), nameTail) {}
    // The same below `base`, for a test that needs a folder on another file system.
    TempDir(const std::filesystem::path& base, std::string_view nameTail) {
        std::random_device seed;
        const std::string name = "datacheck-test-" + std::to_string(seed()) +
                                 std::to_string(seed()) + std::string(nameTail);
        path_ = base / std::u8string(name.begin(), name.end());
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Joined as bytes: the name need not be valid UTF-8.
    std::string Str(const std::string& name) const {
        constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
        std::string text = Utf8(path_) + kSeparator + name;
        std::replace(text.end() - static_cast<std::ptrdiff_t>(name.size()), text.end(), '/',
                     kSeparator);
        return text;
    }

    // Writes `bytes` and extends the file with zeros (sparsely) to `size`.
    std::string WriteFile(const std::string& name, const std::string& bytes,
                          std::int64_t size = -1) const {
        const auto file = NativePath(name);
        std::filesystem::create_directories(file.parent_path());
        {
            std::ofstream out(file, std::ios::binary);
            out << bytes;
        }
        if (size >= 0) {
            std::filesystem::resize_file(file, static_cast<std::uintmax_t>(size));
        }
        return Utf8(file);
    }

    // Every regular file below the folder, by relative name, with its contents.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(path_)) {
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                files[Generic(std::filesystem::relative(e.path(), path_))] =
                    std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return files;
    }

    // The path of `name` below the folder, to open with the standard library.
    // Names and paths are UTF-8 and names use "/": on Windows a narrow path is
    // read in the ANSI code page, and the program's paths use "\\".
    std::filesystem::path NativePath(std::string_view name) const {
        return (path_ / std::u8string(name.begin(), name.end())).make_preferred();
    }

private:
    static std::string Utf8(const std::filesystem::path& path) {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }
    static std::string Generic(const std::filesystem::path& path) {
        const std::u8string text = path.generic_u8string();
        return std::string(text.begin(), text.end());
    }

    std::filesystem::path path_;
};

}  // namespace datacheck::test
