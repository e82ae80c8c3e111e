// SPDX-License-Identifier: GPL-3.0-or-later
// A folder's names as a walk of it needs them (WindowsFileSystem::ReadFolder).
#include <windows.h>

#include "core/platform/windows/LongPath.h"
#include "core/platform/windows/WideText.h"
#include "core/platform/windows/WindowsFileSystem.h"

namespace datacheck {

FolderReading WindowsFileSystem::ReadFolder(const std::string& path, bool followLink) {
    FolderReading reading;
    const auto wide = WideFromUtf8(path);
    if (!wide || wide->empty()) {
        return reading;  // no folder known: as an entry, the run tells why
    }
    const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(*wide).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return reading;
    }
    // Junctions, folder links and mount points are reparse points: entered
    // only when the user named one.
    if (!followLink && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return reading;
    }
    reading.folder = true;
    std::wstring pattern = *wide;
    if (pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':') {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileExW(ExtendedLengthPath(pattern).c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) {
            return reading;  // nothing in it, not even "." (a drive's root)
        }
        if (code == ERROR_PATH_NOT_FOUND || code == ERROR_DIRECTORY) {
            reading.folder = false;  // gone, or something else, since it was looked at
            return reading;
        }
        reading.error = Reason::Windows(code);
        return reading;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        auto utf8 = Utf8FromWide(name);
        if (!utf8) {
            // No UTF-8 path can name it, so it cannot become an entry; leaving
            // it out unsaid would pass for a folder checked whole.
            reading.error = ReasonKind::PathNotUtf8;
            break;
        }
        FolderEntry::Kind kind = FolderEntry::Kind::File;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            kind = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                       ? FolderEntry::Kind::Other
                       : FolderEntry::Kind::Folder;
        }
        reading.entries.push_back({std::move(*utf8), kind});
    } while (FindNextFileW(search, &found));
    const DWORD code = GetLastError();
    if (reading.error.empty() && code != ERROR_NO_MORE_FILES) {
        reading.error = Reason::Windows(code);
    }
    FindClose(search);
    if (!reading.error.empty()) {
        reading.entries.clear();
    }
    return reading;
}

}  // namespace datacheck
