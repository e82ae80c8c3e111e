#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace datacheck::test {

// A fresh folder under the system's temporary folder, removed with everything
// in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("datacheck-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string Str(const std::string& name) const { return (path_ / name).string(); }

    // Writes `bytes` and extends the file with zeros (sparsely) to `size`.
    std::string WriteFile(const std::string& name, const std::string& bytes,
                          std::int64_t size = -1) const {
        const auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        {
            std::ofstream out(file, std::ios::binary);
            out << bytes;
        }
        if (size >= 0) {
            std::filesystem::resize_file(file, static_cast<std::uintmax_t>(size));
        }
        return file.string();
    }

    // Every regular file below the folder, by relative name, with its contents.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(path_)) {
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                files[std::filesystem::relative(e.path(), path_).string()] =
                    std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return files;
    }

private:
    std::filesystem::path path_;
};

}  // namespace datacheck::test
