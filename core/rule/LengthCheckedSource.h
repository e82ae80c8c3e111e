// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/platform/FileSystem.h"

namespace datacheck {

// The bytes of an open file, held to the length taken when it was opened: a
// read that ends before that length (the file was cut short meanwhile, or the
// platform read short) counts as a failed read, so that a header is never
// judged from fewer bytes than the file has.
class LengthCheckedSource final : public ByteSource {
public:
    explicit LengthCheckedSource(OpenFile& file) : file_(file) {}
    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override;
    Reason ReadError() const override { return error_; }

private:
    OpenFile& file_;
    Reason error_;
};

}  // namespace datacheck
