#pragma once

#include <filesystem>
#include <string>

namespace datacheck::testing {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // `name` inside the folder, as the UTF-8 text the core takes.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Writes `bytes` as the whole content of the file at `path`.
void WriteFile(const std::string& path, const std::string& bytes);
// The whole content of the file at `path`.
std::string ReadFile(const std::string& path);

}  // namespace datacheck::testing
