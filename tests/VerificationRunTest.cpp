/*
 * Runs WalkFileList on an in-memory list, host and checker, so no real file is touched. Existing
 * and ScriptedChecker read a path's fate from its first letter, and the checker forgets a path
 * once it has failed. The tests then look at the list's rows, the host's caption, or what the
 * checker and the observer recorded. The parameterised cases cover the order of entries; the
 * single tests cover an empty list, repeated runs, errors, selection, embedded NULs and the
 * observer.
 */
#include "VerificationRun.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace datacheck {
namespace {

constexpr auto None = EntryStatus::None;
constexpr auto P = EntryStatus::Passed;
constexpr auto M = EntryStatus::Missing;
constexpr auto F = EntryStatus::Failed;

// A list whose positions also carry a selection flag that the run must leave alone.
class MemoryList final : public FileList {
public:
    explicit MemoryList(std::vector<std::string> captions) {
        for (auto& c : captions) {
            rows_.push_back({std::move(c), None, false});
        }
    }
    int Count() const override { return static_cast<int>(rows_.size()); }
    // Rows are reached with at(), so an index outside the list throws std::out_of_range instead of
    // touching memory past the end.
    std::string Caption(int i) const override { return rows_.at(i).caption; }
    void SetCaption(int i, const std::string& c) override { rows_.at(i).caption = c; }
    EntryStatus Status(int i) const override { return rows_.at(i).status; }
    void SetStatus(int i, EntryStatus s) override { rows_.at(i).status = s; }

    void Append(std::string caption) { rows_.push_back({std::move(caption), None, false}); }
    void Select(int i) { rows_.at(i).selected = true; }
    bool Selected(int i) const { return rows_.at(i).selected; }

    // Leaves out the selection flag, so that captions and statuses can be compared with a plain
    // list of pairs.
    std::vector<std::pair<std::string, EntryStatus>> Rows() const {
        std::vector<std::pair<std::string, EntryStatus>> out;
        for (const auto& r : rows_) {
            out.emplace_back(r.caption, r.status);
        }
        return out;
    }

private:
    struct Row {
        std::string caption;
        EntryStatus status;
        bool selected;
    };
    std::vector<Row> rows_;
};

// Keeps the caption in a string and counts the Add commands. With `list` set, an Add also appends
// one entry to it; the list is not owned and must outlive the host. StopRequested is not
// overridden, so the walk gets the answer of the base class.
class FakeHost final : public RunHost {
public:
    std::string WindowCaption() const override { return caption; }
    void SetWindowCaption(const std::string& c) override { caption = c; }
    void AddCommand() override {
        ++addCommands;
        if (list) {
            list->Append("/added");
        }
    }
    std::string caption = "检查并生成inpw.dat";
    int addCommands = 0;
    MemoryList* list = nullptr;
};

// Files by path: "P..." pass, "F..." fail and are renamed away (so the path is
// missing afterwards), "M..." do not exist, "X..." raise an error.
class ScriptedChecker final : public FileChecker {
public:
    explicit ScriptedChecker(std::set<std::string> existing) : existing_(std::move(existing)) {}
    bool Exists(const std::string& path) override {
        // Recorded before the lookup, so paths that do not exist are in `examined` as well.
        examined.push_back(path);
        return existing_.contains(path);
    }
    FileReport Verify(const std::string& path) override {
        if (path.starts_with("X")) {
            // Not a std::bad_alloc, so WalkFileList lets it through to its caller.
            throw std::runtime_error("disk on fire");
        }
        FileReport report;
        report.passed = !path.starts_with("F");
        if (!report.passed) {
            // From now on Exists says no. With F1 listed twice, the first turn fails it and the
            // second finds it missing.
            existing_.erase(path);
        }
        return report;
    }
    std::vector<std::string> examined;

private:
    std::set<std::string> existing_;
};

// Paths starting with M are left out, so the checker reports them missing. Being a set, it holds a
// path listed twice as one file.
std::set<std::string> Existing(const std::vector<std::string>& paths) {
    std::set<std::string> out;
    for (const auto& p : paths) {
        if (!p.starts_with("M")) {
            out.insert(p);
        }
    }
    return out;
}

// One list before and after a single run. `captionGains` is only what the run appends, and is
// empty when no entry failed.
struct RunCase {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::pair<std::string, EntryStatus>> after;
    std::string captionGains;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class RunTest : public testing::TestWithParam<RunCase> {};

TEST_P(RunTest, GathersFailedEntriesAtTheTop) {
    const RunCase& c = GetParam();
    MemoryList list(c.before);
    FakeHost host;
    ScriptedChecker checker(Existing(c.before));
    WalkFileList(list, host, checker);
    EXPECT_EQ(list.Rows(), c.after);
    EXPECT_EQ(host.caption, "检查并生成inpw.dat" + c.captionGains);
}

// WorkedExample, traced: at i = 2, F3 changes places with P1, giving F3 M2 P1 P4 F5; at i = 4, F5
// changes places with M2, which ends up last. Entries that did not fail can thus lose their order,
// as P1 and P2 do in FailedLast. In TwelveFailed each entry is exchanged with itself, and the
// summary has a number of two digits.
INSTANTIATE_TEST_SUITE_P(
    Orders, RunTest,
    testing::Values(
        RunCase{"WorkedExample",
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

TEST(Run, EmptyListRunsTheAddCommandAndExaminesNothing) {
    MemoryList list({});
    FakeHost host;
    host.list = &list;
    ScriptedChecker checker({"/added"});
    const RunResult result = WalkFileList(list, host, checker);
    EXPECT_TRUE(result.ranAddCommand);
    EXPECT_EQ(host.addCommands, 1);
    EXPECT_TRUE(checker.examined.empty());
    // The added entry still has no status: the walk returns right after the command instead of
    // going on to examine it.
    EXPECT_EQ(list.Rows(), (std::vector<std::pair<std::string, EntryStatus>>{{"/added", None}}));
    EXPECT_EQ(host.caption, "检查并生成inpw.dat");

    WalkFileList(list, host, checker);  // the next Start examines what Add brought
    EXPECT_EQ(list.Status(0), P);
    EXPECT_EQ(host.addCommands, 1);
}

// The first run makes the checker forget F1, F2 and F3, so the second, with the same checker,
// finds them missing. It fails none and leaves the caption alone. The third run fails F5 and puts
// its own summary behind the first one.
TEST(Run, LaterRunsAppendFurtherSummariesAndRenamedFilesAreMissing) {
    MemoryList list({"F1", "F2", "F3", "P4"});
    FakeHost host;
    ScriptedChecker checker(Existing({"F1", "F2", "F3", "P4"}));
    WalkFileList(list, host, checker);
    const RunResult second = WalkFileList(list, host, checker);
    EXPECT_EQ(second.failed, 0);
    EXPECT_EQ(second.missing, 3);
    EXPECT_EQ(list.Rows(), (std::vector<std::pair<std::string, EntryStatus>>{
                               {"F1", M}, {"F2", M}, {"F3", M}, {"P4", P}}));
    EXPECT_EQ(host.caption, "检查并生成inpw.dat   3个文件有问题!");

    list.Append("F5");
    ScriptedChecker another({"F5", "P4"});
    WalkFileList(list, host, another);
    EXPECT_EQ(host.caption, "检查并生成inpw.dat   3个文件有问题!   1个文件有问题!");
}

// F2 changes places with P1, then X3 throws in its turn, after being marked missing. P4 is not
// reached and keeps its old status. The exception also skips the summary after the loop, although
// one entry had failed.
TEST(Run, ErrorEndsTheRunWithTheEntryMissingAndTheCaptionUnchanged) {
    MemoryList list({"P1", "F2", "X3", "P4"});
    list.SetStatus(3, F);  // left from an earlier run
    FakeHost host;
    ScriptedChecker checker(Existing({"P1", "F2", "X3", "P4"}));
    EXPECT_THROW(WalkFileList(list, host, checker), std::runtime_error);
    EXPECT_EQ(list.Rows(), (std::vector<std::pair<std::string, EntryStatus>>{
                               {"F2", F}, {"P1", P}, {"X3", M}, {"P4", F}}));
    EXPECT_EQ(host.caption, "检查并生成inpw.dat");
}

// F3 moves from position 2 to 0 and P1 the other way, but the flag set at position 0 stays there:
// an exchange must not carry whole rows along.
TEST(Run, SelectionStaysWithPositions) {
    MemoryList list({"P1", "P2", "F3"});
    list.Select(0);
    FakeHost host;
    ScriptedChecker checker(Existing({"P1", "P2", "F3"}));
    WalkFileList(list, host, checker);
    EXPECT_EQ(list.Caption(0), "F3");
    EXPECT_TRUE(list.Selected(0));
    EXPECT_FALSE(list.Selected(2));
}

TEST(Run, PathCountsUpToItsFirstNul) {
    // The length is given because a string made from the literal alone would end at the NUL, and
    // the tail would never be in the list.
    MemoryList list({std::string("P1\0junk", 7)});
    FakeHost host;
    ScriptedChecker checker({"P1"});
    WalkFileList(list, host, checker);
    EXPECT_EQ(checker.examined, std::vector<std::string>{"P1"});
    EXPECT_EQ(list.Status(0), P);
}

// Recorder looks the caption up by index during the call. Were F3 exchanged first, index 2 would
// already hold P1. M2 is absent from `seen` because a missing entry is reported through Missing,
// which Recorder does not override.
TEST(Run, ObserverHearsOfEachVerifiedEntryBeforeItMoves) {
    class Recorder final : public RunObserver {
    public:
        explicit Recorder(const FileList& l) : list(l) {}
        void Verified(int index, FileReport report) override {
            seen.emplace_back(list.Caption(index), report.passed);
        }
        const FileList& list;
        std::vector<std::pair<std::string, bool>> seen;
    };
    MemoryList list({"P1", "M2", "F3"});
    FakeHost host;
    ScriptedChecker checker(Existing({"P1", "M2", "F3"}));
    Recorder recorder(list);
    WalkFileList(list, host, checker, &recorder);
    EXPECT_EQ(recorder.seen,
              (std::vector<std::pair<std::string, bool>>{{"P1", true}, {"F3", false}}));
}

}  // namespace
}  // namespace datacheck
