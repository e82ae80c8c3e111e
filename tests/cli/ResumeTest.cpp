// SPDX-License-Identifier: GPL-3.0-or-later
// A run cut short and finished by --resume ends as one run that was never
// cut: the same report, the same names on disk, one undo for both parts.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/app/ExitStatus.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/RandomBatch.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using test::RandomBatch;
using test::RunCliInProcess;
using test::TempDir;

// What ends the process at a cut, as kill -9 would: nothing after it runs.
struct Killed {};

enum class Cut { Kill, OutOfMemory, Signal };

// Cuts a run at the `at`-th call it makes on its own thread (the reading
// ahead's threads are left alone): kills it, has memory run out, or asks it
// to stop as SIGTERM does. Counts the calls when `at` is never reached.
class CuttingFileSystem final : public test::ForwardingFileSystem {
public:
    CuttingFileSystem(Cut cut, int at, std::atomic<int>& stop) : cut_(cut), at_(at), stop_(stop) {}
    int Calls() const { return calls_; }

    bool IsRegularFile(const std::string& path) override {
        Count();
        return ForwardingFileSystem::IsRegularFile(path);
    }
    Existence Examine(const std::string& path) override {
        Count();
        return ForwardingFileSystem::Examine(path);
    }
    OpenResult OpenForReading(const std::string& path) override {
        Count();
        return ForwardingFileSystem::OpenForReading(path);
    }
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override {
        Count();
        return ForwardingFileSystem::RenameNoReplace(from, to);
    }
    std::optional<FileIdentity> IdentityAt(const std::string& path) override {
        Count();
        return ForwardingFileSystem::IdentityAt(path);
    }
    IdentityLookup LookUpIdentity(const std::string& path) override {
        Count();
        return ForwardingFileSystem::LookUpIdentity(path);
    }

private:
    void Count() {
        if (std::this_thread::get_id() != runThread_ || ++calls_ != at_) {
            return;
        }
        switch (cut_) {
            case Cut::Kill:
                throw Killed{};
            case Cut::OutOfMemory:
                throw std::bad_alloc();
            case Cut::Signal:
                stop_.store(15);
                break;
        }
    }
    const std::thread::id runThread_ = std::this_thread::get_id();
    Cut cut_;
    int at_;
    std::atomic<int>& stop_;
    int calls_ = 0;
};

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The first line where two reports differ, both ways, or nothing.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected);
    std::istringstream b(actual);
    std::string lineA;
    std::string lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) {
            return {};
        }
        if (lineA != lineB || moreA != moreB) {
            return "line " + std::to_string(line) + ":\n  one run: " + lineA +
                   "\n  resumed: " + lineB;
        }
    }
}

class ResumeTest : public ::testing::Test {
protected:
    std::vector<std::string> Args(std::vector<std::string> args, bool json) const {
        args.insert(args.end(), {"--quiet", "--list", list_});
        if (json) {
            args.push_back("--json");
        }
        return args;
    }
    // A run on `fs` over the batch, with the journal `journal`.
    test::CliOutcome Run(const std::string& journal, std::vector<std::string> args, bool json,
                         FileSystem* fs = nullptr, const std::atomic<int>* stop = nullptr) {
        args.insert(args.begin(), {"--journal", journal});
        CliHost host;
        host.stop = stop;
        return RunCliInProcess(Args(std::move(args), json), {.fs = fs, .host = host});
    }
    // Runs (a resume with `resume`) cut as `cut` says, at call `at`: what it
    // said when it ended, nothing when it was killed.
    std::optional<test::CliOutcome> CutRun(const std::string& journal, Cut cut, int at, bool json,
                                           bool resume) {
        std::atomic<int> stop{0};
        CuttingFileSystem fs(cut, at, stop);
        std::vector<std::string> args;
        if (resume) {
            args.push_back("--resume");
        }
        try {
            return Run(journal, args, json, &fs, &stop);
        } catch (const Killed&) {
            return std::nullopt;
        }
    }

    TempDir dir_;
    const std::string list_ = dir_.Str("list.txt");
};

struct CutCase {
    const char* name;
    Cut cut;
    bool resumeCutToo;  // the resume is cut in turn, a little later
};

// Each kind of cut at several points of random batches; the resumed report
// (text and JSON) and the files equal one run's over the same batch, and one
// undo puts every name back.
TEST_F(ResumeTest, EveryCutResumesToTheReportAndNamesOfOneRun) {
    const std::vector<CutCase> cases{
        {"killed", Cut::Kill, false},
        {"out of memory", Cut::OutOfMemory, false},
        {"stopped by a signal", Cut::Signal, false},
        {"killed, its resume killed too", Cut::Kill, true},
        {"stopped, its resume out of memory", Cut::Signal, true},
    };
    const auto root = dir_.path() / "batch";
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const RandomBatch batch(seed, root, 150);
        const bool json = seed % 2 == 0;
        batch.Make(list_);
        const auto pristine = batch.Snapshot();
        std::atomic<int> never{0};
        CuttingFileSystem counting(Cut::Kill, INT_MAX, never);
        const auto one = Run(dir_.Str("one.jsonl"), {}, json, &counting);
        const auto oneFiles = batch.Snapshot();
        const int calls = counting.Calls();
        // The undo of a resumed run must do what the undo of one run does.
        const auto oneUndo = RunCliInProcess({"--undo", "--journal", dir_.Str("one.jsonl")});
        const auto undoneFiles = batch.Snapshot();
#ifndef _WIN32
        // Windows (under Wine at least) renames a file to its own name, which
        // no undo can take back; elsewhere the undo puts every name back.
        ASSERT_EQ(oneUndo.status, kAllPassed) << oneUndo.out << oneUndo.err;
        ASSERT_EQ(undoneFiles, pristine);
#endif
        for (const CutCase& c : cases) {
            for (const int at : {1, calls / 3, calls * 2 / 3, calls - 1}) {
                SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed) + ", call " +
                             std::to_string(at) + " of " + std::to_string(calls));
                if (at < 1) {
                    continue;
                }
                batch.Make(list_);
                const std::string journal =
                    dir_.Str("cut-" + std::to_string(seed) + "-" + std::to_string(at) + ".jsonl");
                std::filesystem::remove(journal);
                const auto cut = CutRun(journal, c.cut, at, json, false);
                if (cut) {
                    ASSERT_EQ(cut->status, c.cut == Cut::OutOfMemory ? kOutOfMemory : StoppedBy(15))
                        << cut->err;
                }
                std::optional<test::CliOutcome> resumedCut;
                if (c.resumeCutToo) {
                    const Cut again = c.cut == Cut::Kill ? Cut::Kill : Cut::OutOfMemory;
                    resumedCut = CutRun(journal, again, 1 + (calls - at) / 4, json, true);
                }

                // A resume that ended before its cut is the resume compared.
                const bool resumeEnded = resumedCut && resumedCut->status != kOutOfMemory;
                const auto resumed = resumeEnded ? *resumedCut : Run(journal, {"--resume"}, json);

                EXPECT_EQ(resumed.status, one.status) << resumed.err;
                EXPECT_EQ(FirstDifference(one.out, resumed.out), "");
                EXPECT_EQ(batch.Snapshot(), oneFiles);
                const auto undo = RunCliInProcess({"--undo", "--journal", journal});
                EXPECT_EQ(undo.status, oneUndo.status) << undo.out << undo.err;
                EXPECT_EQ(batch.Snapshot(), undoneFiles);
            }
        }
    }
}

// A file of header number `n` at `name` (under "f"), or none when `n` is 0;
// the list names it as `listed`.
struct Listed {
    const char* listed;
    const char* name;
    int n;
};

struct NamesCase {
    const char* name;
    std::vector<Listed> entries;
};

// Cut just after a rename that freed or took a name which an earlier entry
// met (the one run refused that entry's rename, or found the name missing),
// or after a rename of a name the list spells another way: the resume sees
// the names the one run saw at each turn.
TEST_F(ResumeTest, NamesFreedOrTakenAfterTheCheckpointAreSeenAsTheOneRunSawThem) {
    const std::vector<NamesCase> cases{
        {"a later rename frees an earlier entry's new name",
         {{"f/XY~101.05", "XY~101.05", 101}, {"f/XY~0101.05WN_", "XY~0101.05WN_", 102}}},
        {"the same, the earlier entry spelled with \"./\"",
         {{"f/./XY~103.05", "XY~103.05", 103}, {"f/XY~0103.05WN_", "XY~0103.05WN_", 104}}},
        {"the same, the later entry spelled with \"//\"",
         {{"f/XY~105.05", "XY~105.05", 105}, {"f//XY~0105.05WN_", "XY~0105.05WN_", 106}}},
        {"a name a later rename takes, listed before it another way",
         {{"f/./XY~0107.05WN_", nullptr, 0}, {"f/XY~107.05", "XY~107.05", 107}}},
        {"the same with \"//\", and listed again after it",
         {{"f//XY~0108.05WN_", nullptr, 0},
          {"f/XY~108.05", "XY~108.05", 108},
          {"f/./XY~0108.05WN_", nullptr, 0},
          {"f//XY~108.05", nullptr, 0}}},
    };
    const auto files = [&] {
        std::map<std::string, std::string> under;
        for (const auto& [name, bytes] : dir_.Snapshot()) {
            if (name.rfind("f", 0) == 0) {
                under[name] = bytes;
            }
        }
        return under;
    };
    for (NamesCase c : cases) {
        const auto make = [&] {
            std::filesystem::remove_all(dir_.path() / "f");
            std::filesystem::create_directories(dir_.path() / "f");
            std::ofstream list(list_, std::ios::binary);
            for (const Listed& e : c.entries) {
                if (e.name) {
                    const std::string n = std::to_string(e.n);
                    dir_.WriteFile(std::string("f/") + e.name,
                                   dataheader::HeaderBytes({"XY", n, "0", "0", "9"}),
                                   dataheader::SizeFor(9, 0));
                }
                list << dir_.Str(e.listed) << '\n';
            }
        };
        // A rename after the last one of the case, so that a cut falls
        // between them: nothing the run does after its last rename goes
        // through the file system.
        c.entries.push_back({"f/XY~199.05", "XY~199.05", 199});
        make();
        const auto pristine = files();
        std::atomic<int> never{0};
        CuttingFileSystem counting(Cut::Kill, INT_MAX, never);
        const auto one = Run(dir_.Str("one.jsonl"), {}, false, &counting);
        const auto oneFiles = files();
        ASSERT_NE(oneFiles, pristine) << c.name << ": nothing renamed";
        for (int at = 1; at < counting.Calls(); ++at) {
            SCOPED_TRACE(std::string(c.name) + ", killed at call " + std::to_string(at) + " of " +
                         std::to_string(counting.Calls()));
            make();
            const std::string journal = dir_.Str("cut-" + std::to_string(at) + ".jsonl");
            std::filesystem::remove(journal);
            ASSERT_FALSE(CutRun(journal, Cut::Kill, at, false, false));

            const auto resumed = Run(journal, {"--resume"}, false);

            EXPECT_EQ(resumed.status, one.status) << resumed.err;
            EXPECT_EQ(FirstDifference(one.out, resumed.out), "");
            EXPECT_EQ(files(), oneFiles);
            const auto undo = RunCliInProcess({"--undo", "--journal", journal});
            EXPECT_EQ(files(), pristine) << undo.out << undo.err;
        }
    }
}

// Files opened on any thread.
class OpenCounting final : public test::ForwardingFileSystem {
public:
    OpenResult OpenForReading(const std::string& path) override {
        ++opens;
        return ForwardingFileSystem::OpenForReading(path);
    }
    std::atomic<int> opens{0};
};

// The files judged before the last checkpoint are not read again: a run
// stopped at two thirds of its list reads about a third on resuming.
TEST_F(ResumeTest, WorkBeforeTheCheckpointIsNotDoneAgain) {
    std::vector<std::string> paths;
    for (int i = 0; i < 600; ++i) {  // each one renamed: a call of the run's own at each turn
        const std::string n = std::to_string(1000 + i);
        paths.push_back(dir_.WriteFile("f/xy~" + n + ".0",
                                       dataheader::HeaderBytes({"XY", n, "0", "0", "9"}),
                                       dataheader::SizeFor(9, 0)));
    }
    {
        std::ofstream list(list_, std::ios::binary);
        for (const auto& path : paths) {
            list << path << '\n';
        }
    }
    const auto files = dir_.Snapshot();
    std::atomic<int> never{0};
    CuttingFileSystem counting(Cut::Signal, INT_MAX, never);
    const auto one = Run(dir_.Str("one.jsonl"), {}, false, &counting);
    std::filesystem::remove_all(dir_.path() / "f");
    for (const auto& [name, bytes] : files) {
        dir_.WriteFile(name, bytes);
    }
    std::atomic<int> stop{0};
    CuttingFileSystem stopping(Cut::Signal, counting.Calls() * 2 / 3, stop);
    const std::string journal = dir_.Str("cut.jsonl");
    ASSERT_EQ(Run(journal, {}, false, &stopping, &stop).status, StoppedBy(15));
    OpenCounting resuming;

    const auto resumed = Run(journal, {"--resume"}, false, &resuming);

    EXPECT_EQ(resumed.out, one.out);
    EXPECT_LT(resuming.opens.load(), 600 / 2) << "the checkpoint was not taken";
    EXPECT_GT(resuming.opens.load(), 600 / 4);
}

// Refuses to open a file at a name a rename gave it, as a process out of
// descriptors would.
class RenamedOutOfReach final : public test::ForwardingFileSystem {
public:
    OpenResult OpenForReading(const std::string& path) override {
        if (path.find("WN_") != std::string::npos || path.find("WS_") != std::string::npos) {
            return {nullptr, Reason::Posix(EMFILE), true};
        }
        return ForwardingFileSystem::OpenForReading(path);
    }
};

// A file the cut run renamed after its last checkpoint that cannot be read
// again at its new name is still reported under the name it bears.
TEST_F(ResumeTest, ARenamedFileOutOfReachIsReportedWithItsNewName) {
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(1000 + i);
        paths.push_back(dir_.WriteFile("f/xy~" + n + ".0",
                                       dataheader::HeaderBytes({"XY", n, "0", "0", "9"}),
                                       dataheader::SizeFor(9, 0)));
    }
    {
        std::ofstream list(list_, std::ios::binary);
        for (const auto& path : paths) {
            list << path << '\n';
        }
    }
    const std::string journal = dir_.Str("cut.jsonl");
    ASSERT_FALSE(CutRun(journal, Cut::Kill, 30, false, false)) << "the cut came too late";
    RenamedOutOfReach fs;

    const auto resumed = Run(journal, {"--resume"}, false, &fs);

    std::istringstream lines(resumed.out);
    int renamed = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("renamed to ");
        if (at == std::string::npos) {
            continue;
        }
        ++renamed;
        const std::string to = line.substr(at + std::string("renamed to ").size());
        EXPECT_NE(to.find(dir_.Str("f")), std::string::npos) << line;
        EXPECT_NE(to.find("WN_"), std::string::npos) << line;
    }
    EXPECT_GT(renamed, 0) << resumed.out;
}

// With nothing to resume, --resume is a run from the start.
TEST_F(ResumeTest, NothingToResumeRunsFromTheStart) {
    const RandomBatch batch(7, dir_.path() / "batch");
    batch.Make(list_);
    const auto plain = Run(dir_.Str("plain.jsonl"), {}, false);
    const auto renamed = batch.Snapshot();
    batch.Make(list_);

    const auto resumed = Run(dir_.Str("empty.jsonl"), {"--resume"}, false);

    EXPECT_EQ(resumed.status, plain.status);
    EXPECT_EQ(resumed.out, plain.out);
    EXPECT_EQ(batch.Snapshot(), renamed);
    // Finished, the run is not taken up again: a second run finds the names
    // it left, as a run without --resume does.
    const auto again = Run(dir_.Str("empty.jsonl"), {"--resume"}, false);
    EXPECT_EQ(again.out, Run(dir_.Str("plain.jsonl"), {}, false).out);
}

// --output FILE holding the whole report of the last run over the list and
// shard: nothing renamed, no journal line, FILE as it was, its status. A
// report that is not there, or not whole, is written again without renames.
TEST_F(ResumeTest, OutputFileHoldingTheWholeReportIsLeftAsItWas) {
    const RandomBatch batch(8, dir_.path() / "batch", 100);
    const std::string report = dir_.Str("report");
    for (const std::vector<std::string>& kind : std::vector<std::vector<std::string>>{
             {}, {"--json"}, {"--json", "--shard", "1/2"}, {"--shard", "0/3"}}) {
        SCOPED_TRACE(kind.empty() ? "text" : kind.back());
        batch.Make(list_);
        const std::string journal = dir_.Str("journal.jsonl");
        std::filesystem::remove(journal);
        auto args = kind;
        args.insert(args.end(), {"--output", report});
        const auto first = Run(journal, args, false);
        ASSERT_NE(first.status, kUsageError) << first.err;
        const std::string whole = ReadAll(report);
        const std::string journalText = ReadAll(journal);
        const auto files = batch.Snapshot();
        args.push_back("--resume");

        const auto again = Run(journal, args, false);

        EXPECT_EQ(again.status, first.status) << again.err;
        EXPECT_EQ(ReadAll(report), whole);
        EXPECT_EQ(ReadAll(journal), journalText);
        EXPECT_EQ(batch.Snapshot(), files);
        for (const std::string& gone : {std::string(), whole.substr(0, whole.size() / 2)}) {
            if (gone.empty()) {
                std::filesystem::remove(report);
            } else {
                std::ofstream(report, std::ios::binary) << gone;
            }
            const auto rewritten = Run(journal, args, false);
            EXPECT_EQ(rewritten.status, first.status) << rewritten.err;
            EXPECT_EQ(ReadAll(report), whole);
            EXPECT_EQ(batch.Snapshot(), files);
        }
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            if (entry.path().filename().string().find("datacheck") != std::string::npos ||
                entry.path().filename().string().find("checkpoint") != std::string::npos) {
                left.push_back(entry.path().filename().string());
            }
        }
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

// A dry run renames nothing, so it leaves nothing to resume: it says so and
// runs as a dry run does.
TEST_F(ResumeTest, DryRunSaysItHasNothingToResume) {
    const RandomBatch batch(9, dir_.path() / "batch");
    batch.Make(list_);
    const auto files = batch.Snapshot();
    const auto dry = RunCliInProcess(Args({"--dry-run"}, false));

    const auto resumed = RunCliInProcess(Args({"--dry-run", "--resume"}, false));

    EXPECT_EQ(resumed.status, dry.status);
    EXPECT_EQ(resumed.out, dry.out);
    EXPECT_NE(resumed.err.find("a dry run renames nothing and leaves no run to resume"),
              std::string::npos)
        << resumed.err;
    EXPECT_EQ(batch.Snapshot(), files);
}

}  // namespace
}  // namespace datacheck::cli
