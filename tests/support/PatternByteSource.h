// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/platform/ByteSource.h"

namespace datacheck::test {

// A file of any length that stores only its head: the bytes of `head`, then
// `fill` up to `length`. Lets a test hand the reader a gigabyte of blanks.
class PatternByteSource final : public ByteSource {
public:
    PatternByteSource(std::string head, char fill, std::uint64_t length)
        : head_(std::move(head)), fill_(fill), length_(length) {}

    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override {
        if (offset >= length_) {
            return 0;
        }
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length_ - offset));
        std::size_t fromHead = 0;
        if (offset < head_.size()) {
            fromHead = std::min(n, head_.size() - static_cast<std::size_t>(offset));
            std::copy_n(head_.data() + offset, fromHead, buffer.data());
        }
        std::memset(buffer.data() + fromHead, fill_, n - fromHead);
        return n;
    }

private:
    std::string head_;
    char fill_;
    std::uint64_t length_;
};

}  // namespace datacheck::test
