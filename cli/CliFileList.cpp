// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFileList.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "report/PackedReport.h"

namespace datacheck::cli {

std::string_view CliFileList::Stored(const char* stored) {
    // A view only as long as the length's own bytes may be: the reader stops
    // at the length's last byte.
    report::PackedReader length(std::string_view(stored, 10), 0);
    const auto size = static_cast<std::size_t>(length.Number());
    // Reading the number has moved At() past the length, to the first byte of the text.
    return {stored + length.At(), size};
}

// The length is packed into a scratch string first, because its own size is part of what the arena
// must allocate. The bytes stay the arena's; a record only points at them.
const char* CliFileList::Keep(std::string_view text) {
    thread_local std::string length;
    length.clear();
    report::PutPackedNumber(length, text.size());
    char* const stored = bytes_.Allocate(length.size() + text.size());
    std::memcpy(stored, length.data(), length.size());
    std::memcpy(stored + length.size(), text.data(), text.size());
    return stored;
}

void CliFileList::Append(std::string_view caption) {
    // Count() and the indexes are int, so an entry past that range is refused before any of the
    // deques grows.
    if (records_.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::length_error("too many entries");
    }
    records_.push_back({Keep(caption), nullptr});
    statuses_.push_back(static_cast<std::int8_t>(EntryStatus::None));
}

void CliFileList::Append(std::string_view caption, std::uint64_t position) {
    Append(caption);
    // positions_ must be as long as records_ once it holds anything, since Position() then indexes
    // it for every entry.
    positions_.push_back(position);
}

void CliFileList::SetCaption(int index, const std::string& caption) {
    records_[index].path = Keep(caption);
}

void CliFileList::Exchange(int a, int b) {
    std::swap(records_[a], records_[b]);
    std::swap(statuses_[a], statuses_[b]);
    // A list read whole has no positions to index; a shard's must move along, or an entry would
    // report another's place.
    if (!positions_.empty()) {
        std::swap(positions_[a], positions_[b]);
    }
}

void CliFileList::AttachReport(int index, const FileReport& report) {
    thread_local std::string packed;
    packed.clear();
    // The path goes to the packer here and the caption to the reader in ReadEntry, so a caption
    // set between the two would give the reader a different path.
    report::AppendPackedReport(packed, report, Path(index));
    records_[index].report = Keep(packed);
}

// Sets no status: the reports take openError as the reason of a missing path only if the entry's
// status says Missing.
void CliFileList::AttachMissingReason(int index, const Reason& reason) {
    FileReport report;
    report.openError = reason;
    AttachReport(index, report);
}

void CliFileList::ReadEntry(std::size_t index, report::ReportedEntry& entry) const {
    const Record& record = records_[index];
    entry.caption.assign(Stored(record.path));
    entry.status = static_cast<EntryStatus>(statuses_[index]);
    entry.position = Position(index);
    // The caller's entry may still hold the report of the entry read before, which must not show
    // under this path.
    if (!record.report) {
        entry.report.reset();
        return;
    }
    if (!entry.report) {
        entry.report = std::make_unique<FileReport>();
    }
    report::ReadPackedReport(Stored(record.report), 0, entry.caption, *entry.report);
}

report::ReportedEntry CliFileList::Entry(std::size_t index) const {
    report::ReportedEntry entry;
    ReadEntry(index, entry);
    return entry;
}

// Each call of the function reads [begin, end) through one entry of its own, which the next turn
// overwrites; a visitor that needs something later has to copy it.
report::EntrySequence CliFileList::Reported() const {
    return {Size(),
            [this](std::size_t begin, std::size_t end, const report::EntryVisitor& visitor) {
                report::ReportedEntry entry;
                for (std::size_t i = begin; i < end; ++i) {
                    ReadEntry(i, entry);
                    visitor(entry);
                }
            }};
}

}  // namespace datacheck::cli
