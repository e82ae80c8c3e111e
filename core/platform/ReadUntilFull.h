// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace datacheck {

// The reading loop of every platform's open file: one read may return fewer
// bytes than asked, so read on until the buffer is full, a read finds the end
// (0 bytes), or a read fails. A read that reaches the length taken at opening
// is the end too: asking again would only cost another system call.
//
// `readSome(offset, data, count)` reads once and answers the bytes read, 0 at
// the end, or nothing when the read failed.
template <class ReadSome>
std::optional<std::size_t> ReadUntilFull(ReadSome readSome, std::uint64_t offset,
                                         std::span<char> buffer, std::int64_t length) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const std::optional<std::size_t> got =
            readSome(offset + done, buffer.data() + done, buffer.size() - done);
        if (!got) {
            return std::nullopt;
        }
        done += *got;
        if (*got == 0 || static_cast<std::int64_t>(offset + done) >= length) {
            break;
        }
    }
    return done;
}

}  // namespace datacheck
