// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "core/rule/VerifyDataFile.h"
#include "core/run/FileList.h"
#include "report/ReportedEntry.h"

namespace datacheck::cli {

// The command line's file list. Each entry carries the report of its file, and
// an exchange moves the whole entry so that reports stay with their paths.
class CliFileList final : public FileList {
public:
    // The entries are the reports' own: the list is written as it stands.
    using Entry = report::ReportedEntry;

    void Append(std::string caption) { Append(std::move(caption), entries_.size()); }
    void Append(std::string caption, std::uint64_t position) {
        entries_.push_back({std::move(caption), EntryStatus::None, {}, position});
    }
    const std::deque<Entry>& Entries() const { return entries_; }
    void AttachReport(int index, FileReport report) {
        entries_[index].report = std::make_unique<FileReport>(std::move(report));
    }
    // Why a missing entry's path could not be examined, carried as the error of
    // a file that was never opened.
    void AttachMissingReason(int index, Reason reason) {
        FileReport report;
        report.openError = std::move(reason);
        AttachReport(index, std::move(report));
    }

    int Count() const override { return static_cast<int>(entries_.size()); }
    std::string Caption(int index) const override { return entries_[index].caption; }
    std::size_t CaptionSize(int index) const override { return entries_[index].caption.size(); }
    std::string_view CaptionView(int index, std::string&) const override {
        return entries_[index].caption;
    }
    void SetCaption(int index, const std::string& caption) override {
        entries_[index].caption = caption;
    }
    EntryStatus Status(int index) const override { return entries_[index].status; }
    void SetStatus(int index, EntryStatus status) override { entries_[index].status = status; }
    void Exchange(int a, int b) override { std::swap(entries_[a], entries_[b]); }

private:
    // A deque: a list read line by line grows without moving what it holds,
    // which for 100,000 entries cost more than reading them.
    std::deque<Entry> entries_;
};

}  // namespace datacheck::cli
