// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/ByteSource.h"

#include <algorithm>

namespace datacheck {

// Copies what lies between the offset and the end: of 10 bytes, offset 8 with room for 4 yields 2.
std::optional<std::size_t> MemoryByteSource::ReadAt(std::uint64_t offset, std::span<char> buffer) {
    if (offset >= bytes_.size()) {
        return 0;
    }
    const std::size_t n = std::min(buffer.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::copy_n(bytes_.data() + offset, n, buffer.data());
    return n;
}

}  // namespace datacheck
