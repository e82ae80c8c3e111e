// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFileList.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "report/PackedReport.h"

namespace datacheck::cli {
namespace {

std::string_view PackedOf(const char* stored) {
    // The length's own bytes first, as report::PutPackedNumber writes them.
    report::PackedReader length(std::string_view(stored, 10), 0);
    const auto size = static_cast<std::size_t>(length.Number());
    return {stored + length.At(), size};
}

}  // namespace

void CliFileList::Append(std::string_view caption, std::uint64_t position) {
    if (records_.size() >= std::numeric_limits<std::uint32_t>::max() ||
        caption.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("too many entries");
    }
    const auto appended = static_cast<std::uint32_t>(records_.size());
    if (!positions_.empty() || position != appended) {
        for (auto i = static_cast<std::uint32_t>(positions_.size()); i < appended; ++i) {
            positions_.push_back(i);
        }
        positions_.push_back(position);
    }
    const std::string_view kept = bytes_.Keep(caption);
    records_.push_back({kept.data(), nullptr, static_cast<std::uint32_t>(kept.size()), appended});
    statuses_.push_back(static_cast<std::int8_t>(EntryStatus::None));
}

void CliFileList::SetCaption(int index, const std::string& caption) {
    const std::string_view kept = bytes_.Keep(caption);
    records_[index].path = kept.data();
    records_[index].pathSize = static_cast<std::uint32_t>(kept.size());
}

void CliFileList::Exchange(int a, int b) {
    std::swap(records_[a], records_[b]);
    std::swap(statuses_[a], statuses_[b]);
}

void CliFileList::AttachReport(int index, const FileReport& report) {
    thread_local std::string packed;
    packed.clear();
    report::AppendPackedReport(packed, report, Path(index));
    std::string length;
    report::PutPackedNumber(length, packed.size());
    char* const stored = bytes_.Allocate(length.size() + packed.size());
    std::memcpy(stored, length.data(), length.size());
    std::memcpy(stored + length.size(), packed.data(), packed.size());
    records_[index].report = stored;
}

void CliFileList::AttachMissingReason(int index, const Reason& reason) {
    FileReport report;
    report.openError = reason;
    AttachReport(index, report);
}

void CliFileList::ReadEntry(std::size_t index, report::ReportedEntry& entry) const {
    const Record& record = records_[index];
    entry.caption.assign(record.path, record.pathSize);
    entry.status = static_cast<EntryStatus>(statuses_[index]);
    entry.position = positions_.empty() ? record.appended : positions_[record.appended];
    if (!record.report) {
        entry.report.reset();
        return;
    }
    if (!entry.report) {
        entry.report = std::make_unique<FileReport>();
    }
    report::ReadPackedReport(PackedOf(record.report), 0, entry.caption, *entry.report);
}

report::ReportedEntry CliFileList::Entry(std::size_t index) const {
    report::ReportedEntry entry;
    ReadEntry(index, entry);
    return entry;
}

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
