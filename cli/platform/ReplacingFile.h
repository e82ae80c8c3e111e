// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace datacheck::cli {

// A file written under a temporary name in the folder of the path it is for,
// and put in that path's place, replacing what stood there, only once it is
// whole and on disk: a reader sees the old file or the new one, never half of
// one. Dropped before Finish, it takes its temporary with it and the path
// keeps what it held.
class ReplacingFile {
public:
    virtual ~ReplacingFile() = default;
    virtual std::error_code Write(std::string_view bytes) = 0;
    // Flushes the file to disk and renames it into place; after an error the
    // path still holds what it held.
    virtual std::error_code Finish() = 0;
};

struct ReplacingFileOpening {
    std::unique_ptr<ReplacingFile> file;
    std::error_code error;  // why there is no file
};

ReplacingFileOpening CreateReplacingFile(const std::string& path);

// The temporary's name for `path` with `suffix`: hidden beside it, and saying
// whose it is, so that one left by a killed process can be told and removed.
std::string ReplacingFileTemporary(const std::string& path, std::string_view suffix,
                                   std::string_view separators);

}  // namespace datacheck::cli
