// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliFileList.h"
#include "core/memory/ByteArena.h"
#include "report/TextReport.h"
#include "report/json/JsonReport.h"

namespace datacheck::cli {
namespace {

using report::ReportedEntry;

// Texts kept in blocks far smaller than they are, and exactly as large: every
// view stays what it was while the blocks that come after fill, and room asked
// with an alignment is aligned and never overlaps the texts around it.
TEST(ByteArenaTest, ViewsStayWhileBlocksFillAndOverflow) {
    // Blocks of 16 bytes, so the lengths below fall just under, exactly on and beyond a block,
    // with short texts in between that follow an oversized one.
    ByteArena arena(16);
    const std::vector<std::string> texts = {
        "",
        "a",
        std::string(15, 'b'),
        std::string(16, 'c'),
        std::string(17, 'd'),
        "e",
        std::string(40, 'f'),
        std::string(16, 'g'),
        "h",
        std::string(1000, 'i'),
    };
    std::vector<std::string_view> kept;
    std::vector<std::uint64_t*> numbers;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Texts and numbers take turns in the arena. After a text of one byte the next free place
        // is not a multiple of eight, so the number's room has to skip some bytes.
        kept.push_back(arena.Keep(texts[i]));
        auto* number = reinterpret_cast<std::uint64_t*>(
            arena.Allocate(sizeof(std::uint64_t), alignof(std::uint64_t)));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(number) % alignof(std::uint64_t), 0u) << i;
        *number = i;
        numbers.push_back(number);
    }
    // Checked only after everything is placed: an overlap shows when a later text or number has
    // overwritten an earlier one, which a check inside the first loop would miss.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(kept[i], texts[i]) << i;
        EXPECT_EQ(*numbers[i], i);
    }
    // The two largest texts alone need 1040 bytes, so less than that would mean that oversized
    // blocks are not counted.
    EXPECT_GE(arena.ReservedBytes(), 1000u + 40u);
}

// The list holds paths and reports packed; read back, each entry reads as
// the run made it, so that both reports write each line as they did from
// the entries themselves: every fate, names in the path's folder and beyond
// it, bytes that are not UTF-8, and a path in its own arena block.
TEST(CliFileListTest, EntriesReadBackAsMade) {
    // Starts from a file that was opened and judged, and `setUp` then changes what its case is
    // about. The two sizes differ by 68. `path` becomes the expected name, which need not be the
    // path the entry is listed under.
    const auto report = [](std::string_view path, auto setUp) {
        FileReport r;
        r.opened = true;
        r.judgement.actualSize = 1179968;
        r.judgement.fields = {"XY", 234, 0, 100, 9};
        r.judgement.expectedSize = 1179900;
        r.judgement.expectedName = std::string(path);
        setUp(r);
        return r;
    };
    // 3145733 bytes, far more than an ordinary path, to make the entry need a block to itself.
    const std::string big = "/big/" + std::string(3 << 20, 'x');
    const struct {
        std::string path;
        EntryStatus status;
        std::optional<FileReport> report;
    } cases[] = {
        {"/d/XY~0001.05", EntryStatus::Passed,
         report("/d/XY~0001.05",
                [](FileReport& r) {
                    r.passed = true;
                    r.judgement.finding = Finding::Passed;
                })},
        {"/d/gone", EntryStatus::Missing, std::nullopt},
        {"/d/folder", EntryStatus::Missing,
         report("",
                [](FileReport& r) {
                    // Drops all that the helper filled in, since a path that was never opened has
                    // no sizes, fields or names.
                    r = {};
                    r.openError = ReasonKind::Folder;
                })},
        {"/d/locked", EntryStatus::Failed,
         report("",
                [](FileReport& r) {
                    r = {};
                    r.openError = Reason::Posix(EACCES);
                })},
        {"/d/short", EntryStatus::Failed,
         report("/d/short",
                [](FileReport& r) {
                    r.readFailed = true;
                    // The reason is a field apart from the finding, so both have to survive the
                    // packing.
                    r.readError = Reason::Posix(EIO);
                    r.judgement.finding = Finding::IncompleteHeader;
                })},
        {"/d/XY~02.05", EntryStatus::Failed,
         report("/d/XY~0002.05",
                [](FileReport& r) {
                    // The expected and the new name are in the path's own folder, but differ from
                    // the path itself.
                    r.judgement.finding = Finding::Marked;
                    r.judgement.wrongName = true;
                    r.judgement.newName = "/d/XY~0002.05WN_";
                    r.rename = RenameOutcome::Renamed;
                })},
        {"/d/XY~0003.05", EntryStatus::Failed,
         report("/d/XY~0003.05",
                [](FileReport& r) {
                    r.judgement.finding = Finding::Marked;
                    r.judgement.wrongSize = true;
                    r.judgement.newName = "/d/XY~0003.05WS_68";
                    r.rename = RenameOutcome::TargetExists;
                    // The rename's outcome and the system's reason are kept side by side; neither
                    // can be worked out from the other.
                    r.renameError = Reason::Posix(EEXIST);
                })},
        {"/d/XY~0004.05", EntryStatus::Failed,
         report("/e/XY~0004.05",
                [](FileReport& r) {
                    // Path in /d, names in /e: here the names cannot be rebuilt from the path's
                    // folder and must be held in full.
                    r.judgement.finding = Finding::Marked;
                    r.judgement.wrongName = true;
                    r.judgement.newName = "/e/XY~0004.05WN_";
                    r.rename = RenameOutcome::Failed;
                    r.renameError = ReasonKind::NewNameInAnotherFolder;
                })},
        {"/d/XY~0005.05", EntryStatus::Failed,
         report("/d/XY~0005.05",
                [](FileReport& r) {
                    r.judgement.finding = Finding::Marked;
                    r.judgement.wrongName = true;
                    r.judgement.newName = "/d/XY~0005.05WN_";
                    r.rename = RenameOutcome::Renamed;
                    // A rename that succeeded can still carry a reason, and this one has a path
                    // inside it that must come back too.
                    r.renameError = Reason::MovedAsideTo("/d/XY~0005.05WN_~1");
                })},
        {"/d\xff/XY~6.05", EntryStatus::Failed,
         report("/d\xff/XY~0006.05",
                [](FileReport& r) {
                    // The byte FF cannot occur in UTF-8. It stands in the folder, so the path and
                    // both names must bring it back unchanged.
                    r.judgement.finding = Finding::Marked;
                    r.judgement.wrongName = true;
                    r.judgement.newName = "/d\xff/XY~0006.05WN_";
                    r.rename = RenameOutcome::Skipped;
                })},
        {"/d/XY~0007.05", EntryStatus::Failed,
         report("/d/XY~0007.05",
                [](FileReport& r) {
                    r.judgement.fields.formatCode = 10;
                    // An expected size that is absent must read back as absent and not as zero.
                    r.judgement.expectedSize.reset();
                    r.judgement.finding = Finding::UnknownFormat;
                })},
        {big, EntryStatus::Failed,
         report(big,
                [&big](FileReport& r) {
                    r.judgement.finding = Finding::Marked;
                    r.judgement.wrongSize = true;
                    r.judgement.newName = big + "WS_-68";
                    r.rename = RenameOutcome::Renamed;
                })},
        {"", EntryStatus::None, std::nullopt},
    };
    CliFileList list;
    for (const auto& c : cases) {
        list.Append(c.path);
        // Status and report are set by index after the append, so Count() - 1 is the entry just
        // added.
        list.SetStatus(list.Count() - 1, c.status);
        // Entries without a report stay in the list as well, so that a missing report is not read
        // back as an empty one.
        if (c.report) {
            list.AttachReport(list.Count() - 1, *c.report);
        }
    }
    ASSERT_EQ(list.Size(), std::size(cases));
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const auto& c = cases[i];
        // The reference is built directly from the case, with its own copy of the report and
        // without passing through the list. Position 0 is what a list appended without places
        // gives.
        const ReportedEntry made{c.path, c.status,
                                 c.report ? std::make_unique<FileReport>(*c.report) : nullptr, 0};
        const ReportedEntry held = list.Entry(i);
        EXPECT_EQ(held.caption, c.path) << i;
        EXPECT_EQ(held.position, 0u);  // a list read whole keeps no places
        std::string madeText;
        std::string heldText;
        // The entries are compared by what the two reports print from them, so a field lost in
        // packing shows as soon as either format uses it.
        report::AppendTextLine(madeText, made);
        report::AppendTextLine(heldText, held);
        EXPECT_EQ(heldText, madeText) << i;
        std::string madeJson;
        std::string heldJson;
        report::AppendFileJson(madeJson, made);
        report::AppendFileJson(heldJson, held);
        EXPECT_EQ(heldJson, madeJson) << i;
    }
}

// The run moves each failed entry forward by an exchange: its report, status
// and place in the whole list go with its path, the paths' views stay valid
// while more entries come, and a report attached after an exchange belongs to
// the entry then at that place.
TEST(CliFileListTest, ExchangedEntriesTakeEverythingAlong) {
    // The places have gaps, so an entry's index and its place in the whole list differ: index 2
    // holds place 5. Code that mixed up the two would fail below.
    CliFileList list;
    const std::vector<std::uint64_t> positions = {0, 1, 5, 6, 9};  // a shard's part
    for (const std::uint64_t position : positions) {
        list.Append("/d/f" + std::to_string(position), position);
    }
    std::string storage;
    // Taken before the list grows by 100000 entries and compared afterwards, so storage that moved
    // its texts while growing would be caught.
    const std::string_view first = list.CaptionView(0, storage);
    for (int i = 0; i < 100000; ++i) {
        list.Append("/more/" + std::to_string(i), 10 + static_cast<std::uint64_t>(i));
    }
    EXPECT_EQ(first, "/d/f0");
    FileReport failed;
    failed.openError = Reason::Posix(EACCES);
    // The order of these steps is the test. Index 2 is /d/f5 when it gets its report and status,
    // and the exchange takes them to index 0. Index 2 is then /d/f0, and the missing reason
    // attached there must reach that entry and leave the moved report alone.
    list.AttachReport(2, failed);
    list.SetStatus(2, EntryStatus::Failed);
    list.Exchange(0, 2);
    list.AttachMissingReason(2, ReasonKind::Folder);
    list.SetStatus(2, EntryStatus::Missing);

    const ReportedEntry moved = list.Entry(0);
    EXPECT_EQ(moved.caption, "/d/f5");
    EXPECT_EQ(moved.position, 5u);
    EXPECT_EQ(moved.status, EntryStatus::Failed);
    ASSERT_TRUE(moved.report);
    EXPECT_EQ(moved.report->openError, Reason::Posix(EACCES));
    const ReportedEntry back = list.Entry(2);
    EXPECT_EQ(back.caption, "/d/f0");
    // Place 0 came along from the front, though the entry is now at index 2.
    EXPECT_EQ(back.position, 0u);
    EXPECT_EQ(back.status, EntryStatus::Missing);
    ASSERT_TRUE(back.report);
    EXPECT_EQ(back.report->openError, Reason(ReasonKind::Folder));
    // The entry between the two exchanged ones was given no report and must not have picked one
    // up.
    EXPECT_FALSE(list.Entry(1).report);
    // The list has 5 + 100000 entries, so the last index is 100004 while its place is 100009:
    // places given at the append are kept and not counted anew.
    EXPECT_EQ(list.Entry(list.Size() - 1).position, 10u + 99999u);
    EXPECT_EQ(list.Caption(list.Count() - 1), "/more/99999");
}

}  // namespace
}  // namespace datacheck::cli
