// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shard/PackedEntry.h"

#include "report/PackedReport.h"

namespace datacheck::report {
namespace {

// Packs entries back to back as a status byte, a flags number, the position, the caption and,
// where this bit is set, the report. No field is labelled, so the three readers must take them in
// the order the append writes them, starting from an offset where an entry begins.
constexpr std::uint32_t kHasReport = 1u << 0;

}  // namespace

void AppendPackedEntry(std::string& records, const ReportedEntry& entry) {
    records += static_cast<char>(entry.status);
    PutPackedNumber(records, entry.report ? kHasReport : 0);
    PutPackedNumber(records, entry.position);
    PutPackedText(records, entry.caption);
    if (entry.report) {
        AppendPackedReport(records, *entry.report, entry.caption);
    }
}

PackedHead ReadPackedHead(std::string_view records, std::size_t at) {
    PackedHead head;
    // Through signed char, so that a negative status survives where plain char is unsigned: 0xFF
    // gives -1, not 255.
    head.status = static_cast<EntryStatus>(static_cast<signed char>(records[at]));
    PackedReader read(records, at + 1);
    head.hasReport = (read.Number() & kHasReport) != 0;
    head.position = read.Number();
    head.path = read.Text();
    return head;
}

std::size_t SkipPackedEntry(std::string_view records, std::size_t at) {
    PackedReader read(records, at + 1);
    const auto flags = static_cast<std::uint32_t>(read.Number());
    // Position and caption are read only to move the reader past them.
    read.Number();
    read.Text();
    if (!(flags & kHasReport)) {
        return read.At();
    }
    return SkipPackedReport(records, read.At());
}

std::size_t ReadPackedEntry(std::string_view records, std::size_t at, ReportedEntry& entry) {
    entry.status = static_cast<EntryStatus>(static_cast<signed char>(records[at]));
    PackedReader read(records, at + 1);
    const auto flags = static_cast<std::uint32_t>(read.Number());
    entry.position = read.Number();
    read.Text(entry.caption);
    if (!(flags & kHasReport)) {
        // A reused entry may still hold the previous entry's report.
        entry.report.reset();
        return read.At();
    }
    if (!entry.report) {
        entry.report = std::make_unique<FileReport>();
    }
    return ReadPackedReport(records, read.At(), entry.caption, *entry.report);
}

}  // namespace datacheck::report
