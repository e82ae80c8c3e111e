// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's runs as the window lists them for the user to pick one to
// undo: newest first, what each renamed and where, and whether undos that
// stand put it wholly back.
#include "core/journal/JournalRuns.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "core/journal/JournalBounds.h"
#include "core/journal/JournalRecord.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

using test::TempDir;

// Builds journals in memory, writes them as encoded lines to a temporary folder and checks what
// ListJournalRuns reads back. Single records are strung into a run, runs are joined in file order,
// and each joined list becomes the journal or the rotated file beside it. The parameterised test
// then cuts every listed run down to the fields it compares. Folder order and a journal that
// cannot be read have tests of their own.
JournalRecord Start(const std::string& run, const std::string& time, std::string undoes = {}) {
    JournalRecord r;
    r.kind = JournalRecord::Kind::Start;
    r.time = time;
    r.run = run;
    r.folder = "/home/u";
    r.undoes = std::move(undoes);
    return r;
}

JournalRecord Intent(const std::string& run, std::uint64_t n, const std::string& folder,
                     std::string undoes = {}) {
    JournalRecord r;
    // Intents bear this same time even in a run that starts at kT4, so only the Start records set
    // the runs apart by time.
    r.time = "2026-12-15T16:05:39.123Z";
    r.run = run;
    r.n = n;
    r.folder = folder;
    r.oldName = "XY~234.05";
    r.newName = "XY~0234.05WN_";
    // Numbers the files 1, 2, 3 within a run, so the nth rename of an undo carries the same
    // identity as the nth rename of the run it undoes. The names are not swapped for an undo.
    r.identity = FileIdentity{1, n};
    r.undoes = std::move(undoes);
    return r;
}

// Points back to its intent by run and n. There is no helper for a rename that was made, because
// an intent with no outcome already counts as one.
JournalRecord Refused(const std::string& run, std::uint64_t n) {
    JournalRecord r;
    r.kind = JournalRecord::Kind::Outcome;
    r.time = "2026-12-15T16:05:39.124Z";
    r.run = run;
    r.n = n;
    r.renamed = false;
    return r;
}

// A run `id` that renames `count` files in `folder`, the last `refused` of
// them refused; or, with `undoes`, an undo of that run.
std::vector<JournalRecord> Run(const std::string& id, const std::string& time, int count,
                               const std::string& folder = "/obs", std::string undoes = {},
                               int refused = 0) {
    // A count of 0 leaves this record alone: a run that started and renamed nothing.
    std::vector<JournalRecord> records{Start(id, time, undoes)};
    for (int n = 1; n <= count; ++n) {
        records.push_back(Intent(id, static_cast<std::uint64_t>(n), folder, undoes));
    }
    // With count 3 and refused 1 this begins at n = 3, so renames 1 and 2 stand. With refused 0 it
    // begins past count and adds nothing.
    for (int n = count - refused + 1; n <= count; ++n) {
        records.push_back(Refused(id, static_cast<std::uint64_t>(n)));
    }
    return records;
}

std::vector<JournalRecord> Joined(std::initializer_list<std::vector<JournalRecord>> runs) {
    std::vector<JournalRecord> all;
    for (const auto& run : runs) {
        all.insert(all.end(), run.begin(), run.end());
    }
    return all;
}

void Write(const std::string& path, const std::vector<JournalRecord>& records) {
    // Binary mode keeps each line end a single byte on every platform. An empty list still creates
    // the file, and the stream closes on return, before the journal is read.
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary);
    for (const JournalRecord& record : records) {
        out << EncodeJournalRecord(record) << '\n';
    }
}

struct Shown {
    std::string run;
    std::uint64_t renames;
    bool undone;
    std::string undoes = {};
    // Lets EXPECT_EQ compare whole vectors, so order and length are checked along with the fields.
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument lookup and prints runs in words when a case fails, not as raw
// bytes.
void PrintTo(const Shown& s, std::ostream* out) {
    *out << s.run << " " << s.renames << (s.undone ? " undone" : "") << " undoes:" << s.undoes;
}

struct Case {
    const char* name;
    std::vector<JournalRecord> rotated;
    std::vector<JournalRecord> journal;
    std::vector<Shown> runs;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class JournalRunsTest : public testing::TestWithParam<Case> {};

TEST_P(JournalRunsTest, ListsTheRunsThatRenamedNewestFirst) {
    const Case& c = GetParam();
    TempDir dir;
    const std::string path = dir.Str("journal.jsonl");
    Write(path, c.journal);
    // Without this test every case would have a rotated file, if only an empty one.
    if (!c.rotated.empty()) {
        Write(RotatedJournalPath(path), c.rotated);
    }
    Reason error;
    const auto runs = ListJournalRuns(path, error);
    ASSERT_TRUE(runs) << static_cast<int>(error.kind);
    std::vector<Shown> shown;
    for (const JournalRun& run : *runs) {
        shown.push_back({run.run, run.renames, run.undone, run.undoes});
    }
    EXPECT_EQ(shown, c.runs);
}

constexpr const char* kT1 = "2026-12-15T16:05:39.100Z";
constexpr const char* kT2 = "2026-12-15T17:00:00.000Z";
constexpr const char* kT3 = "2026-12-15T18:00:00.000Z";
constexpr const char* kT4 = "2026-12-15T19:00:00.000Z";

// Renames are counted after refusals: r1 with 3 intents and 1 refusal shows 2, while r3 with 1 and
// 1 shows none and drops out. In the rotated case u1 stands in the journal and r1 in the older
// file, so r1 is marked undone only if both files are weighed together.
INSTANTIATE_TEST_SUITE_P(
    Journals, JournalRunsTest,
    testing::Values(
        Case{"two runs, none undone",
             {},
             Joined({Run("r1", kT1, 2), Run("r2", kT2, 3)}),
             {{"r2", 3, false}, {"r1", 2, false}}},
        Case{"a run wholly undone, its undo listed as one",
             {},
             Joined({Run("r1", kT1, 2), Run("r2", kT2, 1), Run("u1", kT3, 2, "/obs", "r1")}),
             {{"u1", 2, false, "r1"}, {"r2", 1, false}, {"r1", 2, true}}},
        Case{"an undo stopped half way leaves the run to be finished",
             {},
             Joined({Run("r1", kT1, 3), Run("u1", kT2, 1, "/obs", "r1")}),
             {{"u1", 1, false, "r1"}, {"r1", 3, false}}},
        Case{"an undo undone in turn no longer stands",
             {},
             Joined({Run("r1", kT1, 2), Run("u1", kT2, 2, "/obs", "r1"),
                     Run("u2", kT3, 2, "/obs", "u1")}),
             {{"u2", 2, false, "u1"}, {"u1", 2, true, "r1"}, {"r1", 2, false}}},
        Case{"refused renames do not count; a run that renamed nothing is left out",
             {},
             Joined({Run("r1", kT1, 3, "/obs", {}, 1), Run("r2", kT2, 0),
                     Run("r3", kT3, 1, "/obs", {}, 1)}),
             {{"r1", 2, false}}},
        Case{"the rotated file's runs are older",
             Joined({Run("r1", kT1, 1), Run("r2", kT2, 1)}),
             Joined({Run("r3", kT3, 1), Run("u1", kT4, 1, "/obs", "r1")}),
             {{"u1", 1, false, "r1"}, {"r3", 1, false}, {"r2", 1, false}, {"r1", 1, true}}},
        Case{"no journal yet: no run", {}, {}, {}}));

TEST(JournalRuns, KeepsEachRunsFoldersInTheOrderFirstWritten) {
    TempDir dir;
    const std::string path = dir.Str("journal.jsonl");
    std::vector<JournalRecord> records{Start("r1", kT1)};
    // "/b" comes before "/a" so that a sorted list would fail, and the repeats must add renames
    // but no folders: 5 renames, 3 folders.
    for (const char* folder : {"/b", "/a", "/b", "/\xe6\x95\xb0\xe6\x8d\xae", "/a"}) {
        // The Start record is already in the list, so its size gives n = 1 for the first intent
        // and 5 for the last.
        records.push_back(Intent("r1", records.size(), folder));
    }
    Write(path, records);
    Reason error;
    const auto runs = ListJournalRuns(path, error);
    ASSERT_TRUE(runs);
    ASSERT_EQ(runs->size(), 1u);
    EXPECT_EQ(runs->front().started, kT1);
    EXPECT_EQ(runs->front().renames, 5u);
    EXPECT_EQ(runs->front().folders,
              (std::vector<std::string>{"/b", "/a", "/\xe6\x95\xb0\xe6\x8d\xae"}));
}

TEST(JournalRuns, AJournalThatCannotBeReadGivesTheReason) {
    TempDir dir;
    const std::string path = dir.Str("journal.jsonl");
    std::filesystem::create_directory(std::filesystem::u8path(path));  // no regular file
    Reason error;
    // A failure gives no list at all, whereas a journal without records gives a list with no
    // entries.
    EXPECT_FALSE(ListJournalRuns(path, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace datacheck
