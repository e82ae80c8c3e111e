// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/windows/LongPath.h"

#include <windows.h>

#include <string_view>

namespace datacheck {
namespace {

// Folders stop at 248 characters already (room for an 8.3 name), files at 259.
constexpr std::size_t kLongFrom = 248;

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::wstring ExtendedLengthPath(std::wstring path) {
    // A path of 247 characters passes as it is, one of 248 goes on; prefixed paths must not get a
    // second prefix.
    if (path.size() < kLongFrom || StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) {
        return path;
    }
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    std::wstring full(needed, L'\0');
    // The sizing call counts the terminating null, this one does not, so success is below needed;
    // a larger value means the full path grew in between.
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) {
        return path;
    }
    full.resize(length);
    if (StartsWith(full, L"\\\\")) {
        return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
    }
    // C:\a becomes \\?\C:\a.
    return L"\\\\?\\" + full;
}

}  // namespace datacheck
