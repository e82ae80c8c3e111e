// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/platform/Reason.h"

namespace datacheck {

// Random access to the bytes of a file. ReadAt fills as much of the buffer as
// the file holds from the offset on (0 at the end of the file) and answers
// nothing when the read failed.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) = 0;
    // Why the last read that answered nothing failed, as the system said;
    // empty where it said nothing (a read cut short, bytes in memory).
    virtual Reason ReadError() const { return {}; }
};

// A ByteSource over bytes in memory.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}
    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override;

private:
    std::string_view bytes_;
};

}  // namespace datacheck
