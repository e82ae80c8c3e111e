// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rule/LengthCheckedSource.h"

namespace datacheck {

std::optional<std::size_t> LengthCheckedSource::ReadAt(std::uint64_t offset,
                                                       std::span<char> buffer) {
    const auto got = file_.ReadAt(offset, buffer);
    if (!got) {
        error_ = file_.ReadError();
        return got;
    }
    // A full buffer cannot have ended early, so the length matters only for a short read.
    if (*got == buffer.size()) {
        return got;
    }
    const auto length = static_cast<std::uint64_t>(file_.Size());
    // With a length of 100, a read at 0 that gets 100 bytes is the true end, while one that gets
    // 60 fails.
    if (offset + *got < length) {
        error_.clear();  // cut short: the system reported nothing
        return std::nullopt;
    }
    return got;
}

}  // namespace datacheck
