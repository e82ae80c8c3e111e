// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <streambuf>
#include <system_error>

#include "cli/platform/ReplacingFile.h"

namespace datacheck::cli {

// A stream's buffer that writes into a ReplacingFile, so that a report is
// written as to any stream and lands only once it is whole. The first error
// is kept: the stream fails from then on, and it says why.
class ReplacingFileBuffer final : public std::streambuf {
public:
    explicit ReplacingFileBuffer(ReplacingFile& file);
    std::error_code Error() const { return error_; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool Drain();

    ReplacingFile& file_;
    std::array<char, 65536> buffer_{};
    std::error_code error_;
};

}  // namespace datacheck::cli
