// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/VerificationRun.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "tests/support/MemoryFileList.h"
#include "tests/support/StandInHost.h"

namespace datacheck {
namespace {

// Short names keep the expected rows readable as tables. None is what an entry still shows when no
// run has examined it.
constexpr auto None = EntryStatus::None;
constexpr auto P = EntryStatus::Passed;
constexpr auto M = EntryStatus::Missing;
constexpr auto F = EntryStatus::Failed;

using test::MemoryFileList;
using test::StandInHost;
using Rows = std::vector<std::pair<std::string, EntryStatus>>;

// Caption the host starts with. A run with failures appends its summary to this text, so
// expectations are this plus the gain.
const std::string kCaption = "检查并生成inpw.dat";

// Files by path: "P..." pass, "F..." fail and are renamed away (so the path is
// missing afterwards), "M..." do not exist, "X..." raise an error.
class ScriptedChecker final : public FileChecker {
public:
    // Takes the paths that exist at the start. Verify shrinks the set as files fail, so a checker
    // used for two runs carries the effect of the first into the second.
    explicit ScriptedChecker(std::set<std::string> existing) : existing_(std::move(existing)) {}
    // Logs the path before answering, so examined holds missing files too, in the order they were
    // asked about.
    bool Exists(const std::string& path) override {
        examined.push_back(path);
        return existing_.contains(path);
    }
    FileReport Verify(const std::string& path) override {
        // Throws before existing_ is touched, so there is no report and the path still exists
        // afterwards.
        if (path.starts_with("X")) {
            throw std::runtime_error("disk on fire");
        }
        FileReport report;
        report.passed = !path.starts_with("F");
        if (!report.passed) {
            // Stands in for the rename: the next Exists on this path answers false, which is why
            // the second F1 in SamePathTwice ends up Missing.
            existing_.erase(path);
        }
        return report;
    }
    std::vector<std::string> examined;

private:
    std::set<std::string> existing_;
};

// X paths stay in the set, because a run must find them existing before it gets as far as Verify,
// where they throw.
std::set<std::string> Existing(const std::vector<std::string>& paths) {
    std::set<std::string> out;
    for (const auto& p : paths) {
        if (!p.starts_with("M")) {
            out.insert(p);
        }
    }
    return out;
}

struct RunCase {
    // Also becomes the test's name in googletest, so it must be unique among the cases and hold
    // only letters, digits and underscores.
    const char* name;
    std::vector<std::string> before;
    std::vector<std::pair<std::string, EntryStatus>> after;
    // Empty when nothing failed; missing entries alone add no summary.
    std::string captionGains;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class RunTest : public testing::TestWithParam<RunCase> {};

// A failed entry trades places with the one just below the failures gathered so far. For P1 M2 F3
// P4 F5, F3 swaps with P1, giving F3 M2 P1 P4 F5; then F5 swaps with M2, giving F3 F5 P1 P4 M2.
// Passed and missing entries can therefore change their relative order.
TEST_P(RunTest, GathersFailedEntriesAtTheTop) {
    const RunCase& c = GetParam();
    MemoryFileList list(c.before);
    StandInHost host(kCaption);
    ScriptedChecker checker(Existing(c.before));
    WalkFileList(list, host, checker);
    EXPECT_EQ(list.Rows(), c.after);
    EXPECT_EQ(host.caption, kCaption + c.captionGains);
}

// FailedLast tells a swap from an insertion: inserting F3 at the top would leave P1 before P2.
// TwelveFailed has each entry swap with itself, so the order holds, and needs a two-digit count in
// the summary.
INSTANTIATE_TEST_SUITE_P(
    Orders, RunTest,
    testing::Values(
        RunCase{"PassMissingAndFailMixed",
                {"P1", "M2", "F3", "P4", "F5"},
                {{"F3", F}, {"F5", F}, {"P1", P}, {"P4", P}, {"M2", M}},
                "   2个文件有问题!"},
        RunCase{"AllPass", {"P1", "P2", "P3"}, {{"P1", P}, {"P2", P}, {"P3", P}}, ""},
        RunCase{"OnlyMissing", {"M1", "M2"}, {{"M1", M}, {"M2", M}}, ""},
        RunCase{"FailedAlreadyOnTop",
                {"F1", "F2", "P3"},
                {{"F1", F}, {"F2", F}, {"P3", P}},
                "   2个文件有问题!"},
        RunCase{"FailedLast",
                {"P1", "P2", "F3"},
                {{"F3", F}, {"P2", P}, {"P1", P}},
                "   1个文件有问题!"},
        RunCase{"FailedPastMissing", {"M1", "F2"}, {{"F2", F}, {"M1", M}}, "   1个文件有问题!"},
        RunCase{"SamePathTwice", {"F1", "F1"}, {{"F1", F}, {"F1", M}}, "   1个文件有问题!"},
        RunCase{"TwelveFailed",
                {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"},
                {{"F1", F},
                 {"F2", F},
                 {"F3", F},
                 {"F4", F},
                 {"F5", F},
                 {"F6", F},
                 {"F7", F},
                 {"F8", F},
                 {"F9", F},
                 {"F10", F},
                 {"F11", F},
                 {"F12", F}},
                "   12个文件有问题!"}),
    [](const auto& info) { return info.param.name; });

// With nothing listed, the run hands over to the add command and returns; the entry it brought
// keeps its None status until another run.
TEST(Run, EmptyListRunsTheAddCommandAndExaminesNothing) {
    MemoryFileList list({});
    StandInHost host(kCaption);
    host.onAdd = [&list] { list.Append("/added"); };
    ScriptedChecker checker({"/added"});
    const RunResult result = WalkFileList(list, host, checker);
    EXPECT_TRUE(result.ranAddCommand);
    EXPECT_EQ(host.addCommands, 1);
    EXPECT_TRUE(checker.examined.empty());
    EXPECT_EQ(list.Rows(), (Rows{{"/added", None}}));
    EXPECT_EQ(host.caption, "检查并生成inpw.dat");

    WalkFileList(list, host, checker);  // the next Start examines what Add brought
    EXPECT_EQ(list.Status(0), P);
    EXPECT_EQ(host.addCommands, 1);
}

// The first run fails three files and the checker drops their paths, so the second finds them
// missing, counts no failure and leaves the caption alone.
TEST(Run, LaterRunsAppendFurtherSummariesAndRenamedFilesAreMissing) {
    MemoryFileList list({"F1", "F2", "F3", "P4"});
    StandInHost host(kCaption);
    ScriptedChecker checker(Existing({"F1", "F2", "F3", "P4"}));
    WalkFileList(list, host, checker);
    const RunResult second = WalkFileList(list, host, checker);
    EXPECT_EQ(second.failed, 0);
    EXPECT_EQ(second.missing, 3);
    EXPECT_EQ(list.Rows(), (Rows{{"F1", M}, {"F2", M}, {"F3", M}, {"P4", P}}));
    EXPECT_EQ(host.caption, "检查并生成inpw.dat   3个文件有问题!");

    list.Append("F5");
    // Only F5 and P4 exist for this checker, so the third run has a single failure, and its
    // summary follows the first one instead of replacing it.
    ScriptedChecker another({"F5", "P4"});
    WalkFileList(list, host, another);
    EXPECT_EQ(host.caption, "检查并生成inpw.dat   3个文件有问题!   1个文件有问题!");
}

// F2 has already swapped with P1 when X3 throws. Finished entries keep their results, X3 stands as
// Missing, and P4 keeps its old Failed status, so statuses are not cleared up front. The summary
// is not written either, although one file failed.
TEST(Run, ErrorEndsTheRunWithTheEntryMissingAndTheCaptionUnchanged) {
    MemoryFileList list({"P1", "F2", "X3", "P4"});
    list.SetStatus(3, F);  // left from an earlier run
    StandInHost host(kCaption);
    ScriptedChecker checker(Existing({"P1", "F2", "X3", "P4"}));
    EXPECT_THROW(WalkFileList(list, host, checker), std::runtime_error);
    EXPECT_EQ(list.Rows(), (Rows{{"F2", F}, {"P1", P}, {"X3", M}, {"P4", F}}));
    EXPECT_EQ(host.caption, "检查并生成inpw.dat");
}

TEST(Run, PathCountsUpToItsFirstNul) {
    // The explicit length of 7 keeps the NUL and the text after it; a string built from the bare
    // literal would end at P1.
    MemoryFileList list({std::string("P1\0junk", 7)});
    StandInHost host(kCaption);
    ScriptedChecker checker({"P1"});
    WalkFileList(list, host, checker);
    EXPECT_EQ(checker.examined, std::vector<std::string>{"P1"});
    EXPECT_EQ(list.Status(0), P);
}

TEST(Run, ObserverHearsOfEachVerifiedEntryBeforeItMoves) {
    class Recorder final : public RunObserver {
    public:
        explicit Recorder(const FileList& l) : list(l) {}
        void Verified(int index, FileReport report) override {
            // Reads the caption through the index at the time of the call. Were F3 reported after
            // its swap to the top, index 2 would already hold P1 and the second pair would be
            // wrong. M2 is never verified, so it is not heard of.
            seen.emplace_back(list.Caption(index), report.passed);
        }
        const FileList& list;
        std::vector<std::pair<std::string, bool>> seen;
    };
    MemoryFileList list({"P1", "M2", "F3"});
    StandInHost host(kCaption);
    ScriptedChecker checker(Existing({"P1", "M2", "F3"}));
    Recorder recorder(list);
    WalkFileList(list, host, checker, &recorder);
    EXPECT_EQ(recorder.seen,
              (std::vector<std::pair<std::string, bool>>{{"P1", true}, {"F3", false}}));
}

}  // namespace
}  // namespace datacheck
