// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shard/PackedEntry.h"

namespace datacheck::report {
namespace {

constexpr std::uint32_t kHasReport = 1u << 0;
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
constexpr int kFindingShift = 12;  // 3 bits
constexpr int kRenameShift = 15;   // 3 bits

void PutNumber(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void PutSigned(std::string& out, std::int64_t value) {
    // Zigzag: small negative numbers stay short.
    const auto bits = static_cast<std::uint64_t>(value);
    PutNumber(out, (bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
}

void PutText(std::string& out, std::string_view text) {
    PutNumber(out, text.size());
    out += text;
}

// A reason: its kind alone when there is none, else its cause, code and detail.
void PutReason(std::string& out, const Reason& reason) {
    out += static_cast<char>(reason.kind);
    if (reason.empty()) {
        return;
    }
    out += static_cast<char>(reason.cause);
    PutNumber(out, reason.code);
    PutText(out, reason.detail);
}

// Reads what the Put functions wrote; the records are this program's own.
class Reader {
public:
    Reader(std::string_view records, std::size_t at) : records_(records), at_(at) {}
    std::uint64_t Number() {
        std::uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(records_[at_++]);
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if (byte < 0x80) {
                return value;
            }
        }
    }
    std::int64_t Signed() {
        const std::uint64_t bits = Number();
        return static_cast<std::int64_t>((bits >> 1) ^ (~(bits & 1) + 1));
    }
    std::string_view Text() {
        const auto size = static_cast<std::size_t>(Number());
        const std::string_view text = records_.substr(at_, size);
        at_ += size;
        return text;
    }
    void Text(std::string& text) { text.assign(Text()); }
    ReasonKind Kind() { return static_cast<ReasonKind>(records_[at_++]); }
    void ReadReason(Reason& reason) {
        reason.clear();
        reason.kind = Kind();
        if (!reason.empty()) {
            reason.cause = Kind();
            reason.code = static_cast<std::uint32_t>(Number());
            Text(reason.detail);
        }
    }
    void SkipReason() {
        if (Kind() != ReasonKind::None) {
            Kind();
            Number();
            Text();
        }
    }
    std::size_t At() const { return at_; }

private:
    std::string_view records_;
    std::size_t at_;
};

}  // namespace

void AppendPackedEntry(std::string& records, const ReportedEntry& entry) {
    std::uint32_t flags = 0;
    const FileReport* r = entry.report.get();
    if (r) {
        const Judgement& j = r->judgement;
        flags |= kHasReport | (r->passed ? kPassed : 0) | (r->opened ? kOpened : 0) |
                 (r->readFailed ? kReadFailed : 0) | (j.wrongName ? kWrongName : 0) |
                 (j.wrongSize ? kWrongSize : 0) | (j.fields.formatCode ? kHasFormatCode : 0) |
                 (j.expectedSize ? kHasExpectedSize : 0) |
                 (j.fields.nameNumber ? kHasNameNumber : 0) |
                 (j.fields.extensionNumber ? kHasExtensionNumber : 0) |
                 (j.fields.recordCount ? kHasRecordCount : 0) |
                 (j.expectedName == entry.caption ? kExpectedNameIsPath : 0) |
                 (static_cast<std::uint32_t>(j.finding) << kFindingShift) |
                 (static_cast<std::uint32_t>(r->rename) << kRenameShift);
    }
    records += static_cast<char>(entry.status);
    PutNumber(records, flags);
    PutNumber(records, entry.position);
    PutText(records, entry.caption);
    if (!r) {
        return;
    }
    const Judgement& j = r->judgement;
    // Only an opened file's header can fail to be read: one reason serves both.
    PutReason(records, r->readFailed ? r->readError : r->openError);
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
        PutText(records, j.expectedName);
    }
    PutText(records, j.newName);
    PutReason(records, r->renameError);
}

PackedHead ReadPackedHead(std::string_view records, std::size_t at) {
    PackedHead head;
    head.status = static_cast<EntryStatus>(static_cast<signed char>(records[at]));
    Reader read(records, at + 1);
    head.hasReport = (read.Number() & kHasReport) != 0;
    head.position = read.Number();
    head.path = read.Text();
    return head;
}

std::size_t SkipPackedEntry(std::string_view records, std::size_t at) {
    Reader read(records, at + 1);
    const auto flags = static_cast<std::uint32_t>(read.Number());
    read.Number();
    read.Text();
    if (!(flags & kHasReport)) {
        return read.At();
    }
    read.SkipReason();
    read.Number();
    for (const std::uint32_t flag :
         {kHasFormatCode, kHasNameNumber, kHasExtensionNumber, kHasRecordCount, kHasExpectedSize}) {
        if (flags & flag) {
            read.Number();
        }
    }
    if (!(flags & kExpectedNameIsPath)) {
        read.Text();
    }
    read.Text();
    read.SkipReason();
    return read.At();
}

std::size_t ReadPackedEntry(std::string_view records, std::size_t at, ReportedEntry& entry) {
    entry.status = static_cast<EntryStatus>(static_cast<signed char>(records[at]));
    Reader read(records, at + 1);
    const auto flags = static_cast<std::uint32_t>(read.Number());
    entry.position = read.Number();
    read.Text(entry.caption);
    if (!(flags & kHasReport)) {
        entry.report.reset();
        return read.At();
    }
    if (!entry.report) {
        entry.report = std::make_unique<FileReport>();
    }
    FileReport& r = *entry.report;
    Judgement& j = r.judgement;
    r.passed = flags & kPassed;
    r.opened = flags & kOpened;
    r.readFailed = flags & kReadFailed;
    j.wrongName = flags & kWrongName;
    j.wrongSize = flags & kWrongSize;
    j.finding = static_cast<Finding>((flags >> kFindingShift) & 7);
    r.rename = static_cast<RenameOutcome>((flags >> kRenameShift) & 7);
    (r.readFailed ? r.openError : r.readError).clear();  // a report reused holds the last one's
    read.ReadReason(r.readFailed ? r.readError : r.openError);
    j.actualSize = read.Signed();
    const auto number = [&](std::uint32_t flag, std::optional<std::int32_t>& field) {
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
        j.expectedName = entry.caption;
    } else {
        read.Text(j.expectedName);
    }
    read.Text(j.newName);
    read.ReadReason(r.renameError);
    return read.At();
}

}  // namespace datacheck::report
