// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/app/DigestingBuffer.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <vector>

#include "core/platform/PathFromUtf8.h"

namespace datacheck::cli {

// Takes a 64-bit digest of report bytes on their way to another stream buffer, or of a file
// already on disk, so that the two hex texts can be compared. Text gathers in a fixed buffer; when
// it fills or is flushed, PassOn hands it to the target and digests it, so the digest is current
// only after a flush.
std::string ReportDigest::Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
}

std::optional<ReportDigest> ReportDigest::FromHex(std::string_view hex) {
    ReportDigest digest;
    const auto [end, error] =
        std::from_chars(hex.data(), hex.data() + hex.size(), digest.hash_, 16);
    // from_chars stops at the first character that is no digit and also takes shorter text, so
    // both the length and the end are checked: "ff" parses but is refused.
    if (hex.size() != 16 || error != std::errc{} || end != hex.data() + hex.size()) {
        return std::nullopt;
    }
    return digest;
}

DigestingBuffer::DigestingBuffer(std::streambuf& target) : target_(target) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DigestingBuffer::PassOn() {
    const std::streamsize count = pptr() - pbase();
    const std::streamsize written = count > 0 ? target_.sputn(pbase(), count) : 0;
    // Only bytes the target took are digested; after a short write the rest is dropped and the
    // caller sees failure.
    if (written > 0) {
        digest_.Add(std::string_view(pbase(), static_cast<std::size_t>(written)));
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written == count;
}

DigestingBuffer::int_type DigestingBuffer::overflow(int_type c) {
    if (!PassOn()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DigestingBuffer::sync() {
    return PassOn() ? 0 : -1;
}

std::optional<std::string> FileDigest(const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    ReportDigest digest;
    std::vector<char> chunk(1 << 16);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        digest.Add(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
    }
    // The last, short read also sets the fail bit, so only the bad bit tells a read error from the
    // end.
    if (in.bad()) {
        return std::nullopt;
    }
    return digest.Hex();
}

}  // namespace datacheck::cli
