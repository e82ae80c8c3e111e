// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace datacheck::test {

// The bytes of the regular file at `path` (links not followed); nothing when
// no regular file is there.
inline std::optional<std::string> FileContent(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of the regular file at `path`, which must be there.
inline std::string ReadFile(const std::filesystem::path& path) {
    auto content = FileContent(path);
    if (!content) {
        throw std::runtime_error("no file at " + path.string());
    }
    return std::move(*content);
}

// Makes `bytes` the whole content of the file at `path`.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// A data file's bytes: `header`, then `fill` up to `length` (or cut to it).
inline std::string DataFileBytes(std::string header, std::size_t length, char fill = '.') {
    header.resize(length, fill);
    return header;
}

// Overwrites bytes of `bytes` from `offset` on, growing it when needed.
inline void Patch(std::string& bytes, std::size_t offset, std::string_view text) {
    if (bytes.size() < offset + text.size()) {
        bytes.resize(offset + text.size(), ' ');
    }
    bytes.replace(offset, text.size(), text);
}

}  // namespace datacheck::test
