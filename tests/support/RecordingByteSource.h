// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/platform/ByteSource.h"

namespace datacheck::test {

// Passes reads through and keeps account of them, so that a test can show the
// reader's memory and work stay bounded without timing anything.
class RecordingByteSource final : public ByteSource {
public:
    explicit RecordingByteSource(ByteSource& inner) : inner_(inner) {}

    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override {
        ++reads_;
        largestRequest_ = std::max(largestRequest_, buffer.size());
        const auto got = inner_.ReadAt(offset, buffer);
        if (got) {
            totalDelivered_ += *got;
        }
        return got;
    }

    std::size_t Reads() const { return reads_; }
    // The largest buffer the reader asked to fill: what it holds at most.
    std::size_t LargestRequest() const { return largestRequest_; }
    std::uint64_t TotalDelivered() const { return totalDelivered_; }

private:
    ByteSource& inner_;
    std::size_t reads_ = 0;
    std::size_t largestRequest_ = 0;
    std::uint64_t totalDelivered_ = 0;
};

}  // namespace datacheck::test
