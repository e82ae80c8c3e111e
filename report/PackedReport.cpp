// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/PackedReport.h"

#include <algorithm>

namespace datacheck::report {
namespace {

// Packs a file's report into a compact run of bytes and reads it back. A record is a number of
// flags, the open or read reason, the sizes and header numbers, the names and the rename reason,
// with no field tags and no total length. The flags therefore decide which fields follow, and
// appending, skipping and reading must walk the same fields in the same order. Names are stored
// relative to the entry's path, so reading needs the very path used when appending. Skipping and
// reading return the position after the record, which lets records stand back to back.
constexpr std::uint32_t kPassed = 1u << 1;
constexpr std::uint32_t kOpened = 1u << 2;
constexpr std::uint32_t kReadFailed = 1u << 3;
constexpr std::uint32_t kWrongName = 1u << 4;
constexpr std::uint32_t kWrongSize = 1u << 5;
constexpr std::uint32_t kHasFormatCode = 1u << 6;
constexpr std::uint32_t kHasExpectedSize = 1u << 7;
constexpr std::uint32_t kHasNameNumber = 1u << 8;
constexpr std::uint32_t kHasExtensionNumber = 1u << 9;
constexpr std::uint32_t kHasRecordCount = 1u << 10;
// Most files bear their expected name: it is not held twice.
constexpr std::uint32_t kExpectedNameIsPath = 1u << 11;
// A finding has bits 12 to 14 and a rename outcome bits 15 to 17, so the values of both enums must
// stay within 0 to 7: a finding of 8 would set bit 15 and read back as part of the rename outcome.
constexpr int kFindingShift = 12;  // 3 bits
constexpr int kRenameShift = 15;   // 3 bits

void PutSigned(std::string& out, std::int64_t value) {
    // Zigzag: small negative numbers stay short.
    const auto bits = static_cast<std::uint64_t>(value);
    // 0, -1, 1, -2 become 0, 1, 2, 3. For -1 the shift leaves every bit set but the lowest, and
    // the XOR with all ones turns that into 1.
    PutPackedNumber(out, (bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
}

// A reason: its kind alone when there is none, else its cause, code and detail.
void PutReason(std::string& out, const Reason& reason) {
    out += static_cast<char>(reason.kind);
    // A reader learns from the kind alone whether more follows, so an empty reason must end here.
    if (reason.empty()) {
        return;
    }
    out += static_cast<char>(reason.cause);
    PutPackedNumber(out, reason.code);
    PutPackedText(out, reason.detail);
}

// A name that shares its start (its folder, mostly) with the entry's path: the
// length of what they share, then the rest.
void PutBesidePath(std::string& out, std::string_view text, std::string_view path) {
    // For path "d/a.bin" and text "d/b.bin" this counts 2, and "b.bin" is stored after it. Bytes
    // are compared, so the split may fall inside a UTF-8 character; joining the two parts restores
    // it.
    std::size_t shared = 0;
    const std::size_t most = std::min(text.size(), path.size());
    while (shared < most && text[shared] == path[shared]) {
        ++shared;
    }
    PutPackedNumber(out, shared);
    PutPackedText(out, text.substr(shared));
}

void ReadBesidePath(PackedReader& read, std::string_view path, std::string& text) {
    const auto shared = static_cast<std::size_t>(read.Number());
    text.assign(path.substr(0, shared));
    text += read.Text();
}

void SkipBesidePath(PackedReader& read) {
    read.Number();
    read.Text();
}

ReasonKind Kind(PackedReader& read) {
    return static_cast<ReasonKind>(read.Byte());
}

void ReadReason(PackedReader& read, Reason& reason) {
    reason.clear();
    reason.kind = Kind(read);
    if (!reason.empty()) {
        reason.cause = Kind(read);
        reason.code = static_cast<std::uint32_t>(read.Number());
        read.Text(reason.detail);
    }
}

void SkipReason(PackedReader& read) {
    if (Kind(read) != ReasonKind::None) {
        Kind(read);
        read.Number();
        read.Text();
    }
}

}  // namespace

void PutPackedText(std::string& out, std::string_view text) {
    PutPackedNumber(out, text.size());
    out += text;
}

std::uint64_t PackedReader::Number() {
    return ReadPackedNumber(records_.data(), at_);
}

std::int64_t PackedReader::Signed() {
    const std::uint64_t bits = Number();
    // Undoes the zigzag: for 3, the half is 1 and the odd bit gives a mask of all ones, so the
    // result is -2.
    return static_cast<std::int64_t>((bits >> 1) ^ (~(bits & 1) + 1));
}

std::string_view PackedReader::Text() {
    const auto size = static_cast<std::size_t>(Number());
    // A view into the records, not a copy: it holds only as long as their bytes stay in place.
    const std::string_view text = records_.substr(at_, size);
    at_ += size;
    return text;
}

void AppendPackedReport(std::string& records, const FileReport& r, std::string_view path) {
    const Judgement& j = r.judgement;
    const std::uint32_t flags =
        (r.passed ? kPassed : 0) | (r.opened ? kOpened : 0) | (r.readFailed ? kReadFailed : 0) |
        (j.wrongName ? kWrongName : 0) | (j.wrongSize ? kWrongSize : 0) |
        (j.fields.formatCode ? kHasFormatCode : 0) | (j.expectedSize ? kHasExpectedSize : 0) |
        (j.fields.nameNumber ? kHasNameNumber : 0) |
        (j.fields.extensionNumber ? kHasExtensionNumber : 0) |
        (j.fields.recordCount ? kHasRecordCount : 0) |
        (j.expectedName == path ? kExpectedNameIsPath : 0) |
        (static_cast<std::uint32_t>(j.finding) << kFindingShift) |
        (static_cast<std::uint32_t>(r.rename) << kRenameShift);
    PutPackedNumber(records, flags);
    // Only an opened file's header can fail to be read: one reason serves both.
    PutReason(records, r.readFailed ? r.readError : r.openError);
    PutSigned(records, j.actualSize);
    for (const auto& number : {j.fields.formatCode, j.fields.nameNumber, j.fields.extensionNumber,
                               j.fields.recordCount}) {
        if (number) {
            PutSigned(records, *number);
        }
    }
    if (j.expectedSize) {
        PutSigned(records, *j.expectedSize);
    }
    if (!(flags & kExpectedNameIsPath)) {
        PutBesidePath(records, j.expectedName, path);
    }
    // Unlike the expected name, this one has no flag and is written in every case; an empty name
    // costs two zero numbers.
    PutBesidePath(records, j.newName, path);
    PutReason(records, r.renameError);
}

std::size_t SkipPackedReport(std::string_view records, std::size_t at) {
    PackedReader read(records, at);
    const auto flags = static_cast<std::uint32_t>(read.Number());
    SkipReason(read);
    read.Number();
    // The order is that of writing, not that of the flag bits. The values were written as zigzag,
    // which is still one packed number each, so a plain Number() passes them.
    for (const std::uint32_t flag :
         {kHasFormatCode, kHasNameNumber, kHasExtensionNumber, kHasRecordCount, kHasExpectedSize}) {
        if (flags & flag) {
            read.Number();
        }
    }
    if (!(flags & kExpectedNameIsPath)) {
        SkipBesidePath(read);
    }
    SkipBesidePath(read);
    SkipReason(read);
    return read.At();
}

std::size_t ReadPackedReport(std::string_view records, std::size_t at, std::string_view path,
                             FileReport& r) {
    PackedReader read(records, at);
    const auto flags = static_cast<std::uint32_t>(read.Number());
    Judgement& j = r.judgement;
    r.passed = flags & kPassed;
    r.opened = flags & kOpened;
    r.readFailed = flags & kReadFailed;
    j.wrongName = flags & kWrongName;
    j.wrongSize = flags & kWrongSize;
    j.finding = static_cast<Finding>((flags >> kFindingShift) & 7);
    r.rename = static_cast<RenameOutcome>((flags >> kRenameShift) & 7);
    (r.readFailed ? r.openError : r.readError).clear();  // a report reused holds the last one's
    ReadReason(read, r.readFailed ? r.readError : r.openError);
    j.actualSize = read.Signed();
    const auto number = [&](std::uint32_t flag, std::optional<std::int32_t>& field) {
        // A reused report may hold the last file's number; without the reset an absent field would
        // keep it.
        field.reset();
        if (flags & flag) {
            field = static_cast<std::int32_t>(read.Signed());
        }
    };
    number(kHasFormatCode, j.fields.formatCode);
    number(kHasNameNumber, j.fields.nameNumber);
    number(kHasExtensionNumber, j.fields.extensionNumber);
    number(kHasRecordCount, j.fields.recordCount);
    j.expectedSize.reset();
    if (flags & kHasExpectedSize) {
        j.expectedSize = read.Signed();
    }
    if (flags & kExpectedNameIsPath) {
        j.expectedName = path;
    } else {
        ReadBesidePath(read, path, j.expectedName);
    }
    ReadBesidePath(read, path, j.newName);
    ReadReason(read, r.renameError);
    return read.At();
}

}  // namespace datacheck::report
