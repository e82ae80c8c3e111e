// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "core/run/ShardAssignment.h"

namespace datacheck::cli {

// A digest of bytes: FNV-1a 64, 16 hexadecimal digits. It tells a file left
// whole from one cut short or written for another run; it keeps no secret.
class ReportDigest {
public:
    void Add(std::string_view bytes) { hash_ = Fnv1a64(bytes, hash_); }
    std::string Hex() const;
    // The digest Hex gave, to go on adding to; nothing for other text.
    static std::optional<ReportDigest> FromHex(std::string_view hex);

private:
    std::uint64_t hash_ = kFnvOffsetBasis;
};

// Passes what is written on to `target` and takes the digest of it.
class DigestingBuffer final : public std::streambuf {
public:
    explicit DigestingBuffer(std::streambuf& target);
    ~DigestingBuffer() override { sync(); }
    // Of everything passed on so far.
    const ReportDigest& Digest() const { return digest_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool PassOn();
    std::streambuf& target_;
    ReportDigest digest_;
    std::array<char, 1 << 16> buffer_{};
};

// The digest of the file at `path`; nothing when it cannot be read.
std::optional<std::string> FileDigest(const std::string& path);

}  // namespace datacheck::cli
