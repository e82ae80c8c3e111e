// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "core/memory/ByteArena.h"
#include "core/rule/VerifyDataFile.h"
#include "core/run/FileList.h"
#include "report/EntrySequence.h"
#include "report/ReportedEntry.h"

namespace datacheck::cli {

// The command line's file list. Each entry carries the report of its file, and
// an exchange moves the whole entry so that reports stay with their paths.
//
// A run of millions of entries holds the list until its report is written, so
// an entry is small: its path's bytes (after their length) and its file's
// packed report lie in one arena, and the entry holds where they are and its
// status; a shard's entries also keep their place in the whole list. The
// reports read each entry back as a report::ReportedEntry.
class CliFileList final : public FileList {
public:
    // An entry of a list read whole: its place in the list is not kept (the
    // reports show it as 0).
    void Append(std::string_view caption);
    // An entry of a shard, at `position` in the whole list. A list's entries
    // are appended all one way or all the other.
    void Append(std::string_view caption, std::uint64_t position);

    std::size_t Size() const { return records_.size(); }
    // Entry `index`'s place in the whole list (0 for a list read whole).
    std::uint64_t Position(std::size_t index) const {
        return positions_.empty() ? 0 : positions_[index];
    }
    // Entry `index` as the reports see it, into `entry`, whose storage it reuses.
    void ReadEntry(std::size_t index, report::ReportedEntry& entry) const;
    report::ReportedEntry Entry(std::size_t index) const;
    // All entries in their order, as the reports read them; the list outlives
    // the report's writing.
    report::EntrySequence Reported() const;

    void AttachReport(int index, const FileReport& report);
    // Why a missing entry's path could not be examined, carried as the error of
    // a file that was never opened.
    void AttachMissingReason(int index, const Reason& reason);

    int Count() const override { return static_cast<int>(records_.size()); }
    std::string Caption(int index) const override { return std::string(Path(index)); }
    std::size_t CaptionSize(int index) const override { return Path(index).size(); }
    std::string_view CaptionView(int index, std::string&) const override { return Path(index); }
    // The paths' bytes never move and are never overwritten: a new caption
    // is kept beside the old one.
    bool CaptionViewsStay() const override { return true; }
    void SetCaption(int index, const std::string& caption) override;
    EntryStatus Status(int index) const override {
        return static_cast<EntryStatus>(statuses_[index]);
    }
    void SetStatus(int index, EntryStatus status) override {
        statuses_[index] = static_cast<std::int8_t>(status);
    }
    void Exchange(int a, int b) override;

private:
    struct Record {
        // Its length (as report::PutPackedNumber writes it), then its bytes.
        const char* path = nullptr;
        // The packed report (a length, then report::AppendPackedReport's
        // bytes), or none.
        const char* report = nullptr;
    };

    // The bytes that follow a length at `stored`.
    static std::string_view Stored(const char* stored);
    const char* Keep(std::string_view text);
    std::string_view Path(int index) const { return Stored(records_[index].path); }

    ByteArena bytes_;
    // Deques: a list read line by line grows without moving what it holds,
    // which for 100,000 entries cost more than reading them.
    std::deque<Record> records_;
    std::deque<std::int8_t> statuses_;
    // A shard's entries' places in the whole list, exchanged with them; empty
    // for a list read whole.
    std::deque<std::uint64_t> positions_;
};

}  // namespace datacheck::cli
