// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "tests/support/CliRunner.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using dataheader::HeaderBytes;
using dataheader::SizeFor;
using test::CliOutcome;
using test::RunCliInProcess;
using test::TempDir;
using namespace std::string_literals;

// The verifier in-process, on real files in a temporary folder.
class CliTest : public testing::Test {
protected:
    // The default header belongs to the name XY~0234.05 with 100 records of format 9, so the file
    // passes under that name, also in a subfolder. Calling this again writes the same file once
    // more.
    std::string Good(const std::string& name = "XY~0234.05") {
        return dir.WriteFile(name, HeaderBytes(), SizeFor(9, 100));
    }
    // The contents are those of Good() but the name lacks the 0 before the number, so the name is
    // the one fault. A run without --dry-run renames the file, and a second run would no longer
    // find it here.
    std::string WrongName() { return dir.WriteFile("XY~234.05", HeaderBytes(), SizeFor(9, 100)); }
    std::string Missing() { return dir.Str("nothing-here"); }
    TempDir dir;
};

TEST_F(CliTest, TextListsEntriesInFinalOrderWithTheSummary) {
    const std::string good = Good();
    const std::string missing = Missing();
    const std::string wrong = WrongName();
    const CliOutcome r = RunCliInProcess({good, missing, wrong});
    EXPECT_EQ(r.status, kSomeFailed);
    // The wrong entry and the good one have changed places while the missing one stays in the
    // middle. The summary counts failures alone: one, although an entry is missing too.
    EXPECT_EQ(r.out, "failed   " + wrong + ": wrong name; renamed to " + dir.Str("XY~0234.05WN_") +
                         "\nmissing  " + missing + "\npassed   " + good + "\n   1个文件有问题!\n");
    EXPECT_TRUE(r.err.empty());
}

TEST_F(CliTest, ExitStatusTellsFailedFromMissing) {
    // A failure outranks a missing entry even when the missing one is listed first.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"all passed", {Good()}, kAllPassed},
        {"some missing", {Good(), Missing()}, kSomeMissing},
        {"missing and failed", {Missing(), WrongName()}, kSomeFailed},
        {"no paths", {}, kUsageError},
        {"unknown option", {"--frobnicate", Good()}, kUsageError},
        {"unreadable list", {"--list", dir.Str("no-such-list")}, kUsageError},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunCliInProcess(c.args).status, c.status) << c.name;
    }
}

TEST_F(CliTest, UsageErrorsVerifyNothing) {
    WrongName();
    const auto before = dir.Snapshot();
    // The wrongly named file stands before the unreadable list, so a run that verified entries
    // while still reading its arguments would rename it before it met the error.
    const CliOutcome r = RunCliInProcess({dir.Str("XY~234.05"), "--list", dir.Str("no-such-list")});
    EXPECT_EQ(r.status, kUsageError);
    EXPECT_NE(r.err.find("no-such-list"), std::string::npos);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(dir.Snapshot(), before);
}

TEST_F(CliTest, HelpIsNoError) {
    const CliOutcome r = RunCliInProcess({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--dry-run"), std::string::npos);
}

TEST_F(CliTest, ListFilesAndStandardInputFollowTheArguments) {
    const std::string a = Good("XY~0234.05");
    const std::string b = Missing();
    const std::string c = dir.Str("also-missing");
    dir.WriteFile("list.txt", b + "\r\n\r\n" + c + "\n");
    const CliOutcome r = RunCliInProcess(
        {"--json", a, "--list", dir.Str("list.txt"), "--list", "-"}, {.input = "\n" + a + "\n"});
    ASSERT_EQ(r.status, kSomeMissing) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    std::vector<std::string> paths;
    for (const auto& f : json["files"]) {
        paths.push_back(f["path"]);
    }
    // The path given twice is reported twice. The empty lines and the carriage returns of the
    // lists leave no trace among the paths.
    EXPECT_EQ(paths, (std::vector<std::string>{a, b, c, a}));
}

// A list as Windows PowerShell writes it: UTF-16, little-endian, with a mark.
std::string Utf16List(const std::vector<std::string>& paths) {
    std::string bytes = "\xFF\xFE";
    for (const auto& path : paths) {
        // The path is built from char8_t text so that it is read as UTF-8 on each platform; plain
        // char would follow the system's code page on Windows.
        const std::u16string wide =
            std::filesystem::path(std::u8string(path.begin(), path.end())).u16string() + u"\r\n";
        for (const char16_t unit : wide) {
            // Low byte first: U+89C2 becomes C2 89, and an ASCII letter is followed by a zero
            // byte.
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    }
    return bytes;
}

TEST_F(CliTest, ListsInOtherEncodingsNameTheSameFiles) {
    // The folder name is outside ASCII, so a list decoded wrongly, or a mark left in front of the
    // path, would name a file that does not exist and change the status to kSomeMissing.
    const std::string good = Good("观测/XY~0234.05");
    dir.WriteFile("utf8-mark.txt", "\xEF\xBB\xBF" + good + "\r\n");
    dir.WriteFile("utf16.txt", Utf16List({good, good}));
    const CliOutcome r = RunCliInProcess({"--dry-run", "--json", "--list", dir.Str("utf8-mark.txt"),
                                          "--list", dir.Str("utf16.txt")});
    ASSERT_EQ(r.status, kAllPassed) << r.out << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["files"].size(), 3U);

    // The suffix s keeps the length of a literal that starts with a zero byte; without it nothing
    // would be appended and the list would stay valid. The two bytes form the unit 0xD800, which
    // needs a partner after it.
    dir.WriteFile("broken.txt", Utf16List({good}) + "\x00\xD8"s);  // an unpaired surrogate
    const CliOutcome broken = RunCliInProcess({"--list", dir.Str("broken.txt")});
    EXPECT_EQ(broken.status, kUsageError);
    EXPECT_NE(broken.err.find("UTF-16"), std::string::npos);
    EXPECT_EQ(broken.out, "");
}

TEST_F(CliTest, JsonDescribesEveryFile) {
    const std::string good = Good();
    const std::string wrong = WrongName();
    const std::string unknown = dir.WriteFile("odd", HeaderBytes({"XY", "1", "0", "0", "10"}), 200);
    const std::string missing = Missing();
    const CliOutcome r = RunCliInProcess({"--json", good, wrong, unknown, missing});
    ASSERT_EQ(r.status, kSomeFailed);
    const auto json = nlohmann::json::parse(r.out);

    EXPECT_EQ(json["failed"], 2);
    EXPECT_EQ(json["missing"], 1);
    EXPECT_EQ(json["summary"], "   2个文件有问题!");
    const auto& files = json["files"];
    ASSERT_EQ(files.size(), 4u);

    EXPECT_EQ(files[0]["path"], wrong);
    EXPECT_EQ(files[0]["status"], "failed");
    EXPECT_EQ(files[0]["expected_name"], dir.Str("XY~0234.05"));
    EXPECT_EQ(files[0]["expected_size"], SizeFor(9, 100));
    EXPECT_EQ(files[0]["actual_size"], SizeFor(9, 100));
    EXPECT_EQ(files[0]["new_name"], dir.Str("XY~0234.05WN_"));
    EXPECT_EQ(files[0]["renamed"], true);
    EXPECT_EQ(files[0]["reason"], "wrong name");

    EXPECT_EQ(files[1]["path"], unknown);
    EXPECT_EQ(files[1]["format_code"], 10);
    // Without a known format there is no name to expect. The keys are then left out rather than
    // set to null, so readers of the JSON must test for their presence.
    EXPECT_FALSE(files[1].contains("expected_name"));
    EXPECT_FALSE(files[1].contains("new_name"));
    EXPECT_EQ(files[1]["reason"], "unknown format code 10");

    EXPECT_EQ(files[2]["path"], good);
    EXPECT_EQ(files[2]["status"], "passed");
    EXPECT_FALSE(files[2].contains("reason"));

    EXPECT_EQ(files[3]["status"], "missing");
    EXPECT_FALSE(files[3].contains("actual_size"));
}

TEST_F(CliTest, DryRunTouchesNothing) {
    WrongName();
    dir.WriteFile("XY~0235.05", HeaderBytes({"XY", "235", "0", "100", "9"}), 200);
    const auto before = dir.Snapshot();
    const CliOutcome r =
        RunCliInProcess({"--dry-run", "--json", dir.Str("XY~234.05"), dir.Str("XY~0235.05")});
    EXPECT_EQ(r.status, kSomeFailed);
    EXPECT_EQ(dir.Snapshot(), before);
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["files"][0]["renamed"], false);
    // The mark carries the expected size minus the actual one, which is 200 here. A dry run still
    // names the target it would use.
    EXPECT_EQ(json["files"][1]["new_name"],
              dir.Str("XY~0235.05WS_" + std::to_string(SizeFor(9, 100) - 200)));
}

TEST_F(CliTest, ExistingTargetIsNeverReplaced) {
    const std::string wrong = WrongName();
    dir.WriteFile("XY~0234.05WN_", "precious");
    const auto before = dir.Snapshot();
    const CliOutcome r = RunCliInProcess({wrong});
    EXPECT_EQ(r.status, kSomeFailed);
    // The snapshot compares names and contents, so it shows both that the taken name keeps its
    // text and that the wrongly named file stays where it was.
    EXPECT_EQ(dir.Snapshot(), before);
    EXPECT_NE(r.out.find("not renamed to " + dir.Str("XY~0234.05WN_")), std::string::npos);
}

TEST_F(CliTest, JsonStaysValidForPathsThatAreNotUtf8) {
    const CliOutcome r = RunCliInProcess({"--json", dir.Str("bad\xFF\xFEname")});
    EXPECT_EQ(r.status, kSomeMissing);
    const auto json = nlohmann::json::parse(r.out);  // throws on invalid UTF-8
    EXPECT_EQ(json["files"][0]["status"], "missing");
}

TEST_F(CliTest, ManyReadersGiveTheSameReportAsOne) {
    // Renames of this run change what later entries find: a wrongly named file
    // listed again, its new name listed after it, a name already taken.
    const auto folder = [](const TempDir& d) {
        std::vector<std::string> args = {"--jobs"};
        for (int k = 1; k <= 40; ++k) {
            const std::string n = std::to_string(k);
            const auto header = HeaderBytes({"XY", n, "0", "0", "9"});
            // For odd numbers the file is one byte too long, hence the mark WS_-1, expected minus
            // actual, beside WN_.
            d.WriteFile("XY~" + n + ".05", header, SizeFor(9, 0) + (k % 2));
            d.WriteFile("XY~0" + n + ".05", header, SizeFor(9, 0));
            // Every fifth number gets a file under its WN_ name. It blocks the rename for 10, 20,
            // 30 and 40; for 5, 15, 25 and 35 the target also carries WS_-1 and is free.
            if (k % 5 == 0) {
                d.WriteFile("XY~0" + n + ".05WN_", "taken");
            }
            const std::string marked = "XY~0" + n + ".05" + (k % 2 ? "WN_WS_-1" : "WN_");
            // Unless it was already taken, the second name exists only once the first entry has
            // been renamed. A reader that looked at it too early would report it missing, so a
            // result read ahead must not outlive such a rename.
            for (const std::string& name :
                 {"XY~" + n + ".05", marked, "XY~" + n + ".05", "XY~0" + n + ".05", marked}) {
                args.push_back(d.Str(name));
            }
        }
        return args;
    };
    // Each run renames files, so the second needs an equal folder of its own, without the traces
    // of the first.
    TempDir other;
    auto oneArgs = folder(dir);
    oneArgs.insert(oneArgs.begin() + 1, "1");
    auto manyArgs = folder(other);
    manyArgs.insert(manyArgs.begin() + 1, "16");
    const CliOutcome one = RunCliInProcess(oneArgs);
    const CliOutcome many = RunCliInProcess(manyArgs);
    const auto relative = [](std::string text, const std::string& prefix) {
        // The search resumes at the same position because the text after the erased part has moved
        // up. The prefix must not be empty, or the loop would not end.
        for (auto at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
            text.erase(at, prefix.size());
        }
        return text;
    };
    EXPECT_EQ(one.status, kSomeFailed);
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(relative(many.out, other.Str("")), relative(one.out, dir.Str("")));
    EXPECT_EQ(other.Snapshot(), dir.Snapshot());
}

TEST_F(CliTest, JobsMustBeAPositiveCount) {
    for (const char* jobs : {"0", "-3", "many"}) {
        const CliOutcome r = RunCliInProcess({"--jobs", jobs, Good()});
        EXPECT_EQ(r.status, kUsageError) << jobs;
        EXPECT_TRUE(r.out.empty()) << jobs;
    }
    EXPECT_EQ(RunCliInProcess({"--jobs", "1", Good()}).status, kAllPassed);
}

// Usage errors name the program, say what is wrong in its words and where to
// read more, as sha256sum's and rhash's do; nothing goes to standard output.
TEST_F(CliTest, UsageErrorsNameTheProgram) {
    const std::string more = "\nTry 'datacheck-cli --help' for more information.\n";
    // 0 and 1025 lie just outside the range, "2x" shows that the whole text must be a number, and
    // -j is reported under its long name. The last row has no arguments, and its message carries
    // its own hint instead of the shared ending.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--bogus", Good()}, "datacheck-cli: unrecognized option: --bogus" + more},
        {{"-x", Good()}, "datacheck-cli: unrecognized option: -x" + more},
        {{"--jobs", "abc", Good()},
         "datacheck-cli: --jobs: takes a number from 1 to 1024, not 'abc'" + more},
        {{"-j", "0", Good()},
         "datacheck-cli: --jobs: takes a number from 1 to 1024, not '0'" + more},
        {{"--jobs", "1025", Good()},
         "datacheck-cli: --jobs: takes a number from 1 to 1024, not '1025'" + more},
        {{"--jobs", "2x", Good()},
         "datacheck-cli: --jobs: takes a number from 1 to 1024, not '2x'" + more},
        {{"--list"}, "datacheck-cli: --list needs a FILE" + more},
        {{"--merge"}, "datacheck-cli: --merge needs a REPORT" + more},
        {{"--shard", "3/2", Good()}, "datacheck-cli: --shard: not K/N with 0 <= K < N" + more},
        {{}, "datacheck-cli: no paths to verify (see --help)\n"},
    };
    for (const auto& c : cases) {
        const CliOutcome r = RunCliInProcess(c.args);
        // Calling front() on an empty vector is undefined, and the last row has no arguments.
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(r.status, kUsageError) << shown;
        EXPECT_EQ(r.err, c.err) << shown;
        EXPECT_EQ(r.out, "") << shown;
    }
}

// The short options mean what their long ones do.
TEST_F(CliTest, ShortOptionsAreTheLongOnes) {
    const std::string wrong = WrongName();
    // --dry-run keeps the file in place. Without it the run with short options would rename the
    // file and the other would report it missing.
    const struct {
        std::vector<std::string> shortArgs;
        std::vector<std::string> longArgs;
    } cases[] = {
        {{"-V"}, {"--version"}},
        {{"-q", "--dry-run", wrong}, {"--quiet", "--dry-run", wrong}},
        {{"-j", "3", "--dry-run", wrong}, {"--jobs", "3", "--dry-run", wrong}},
        {{"-j3", "--dry-run", wrong}, {"--jobs=3", "--dry-run", wrong}},
    };
    for (const auto& c : cases) {
        const CliOutcome shortOne = RunCliInProcess(c.shortArgs);
        const CliOutcome longOne = RunCliInProcess(c.longArgs);
        EXPECT_EQ(shortOne.status, longOne.status) << c.shortArgs.front();
        EXPECT_EQ(shortOne.out, longOne.out) << c.shortArgs.front();
        EXPECT_EQ(shortOne.err, longOne.err) << c.shortArgs.front();
        // Two runs refused alike could also match, so text on standard output shows that the
        // options were accepted.
        EXPECT_FALSE(shortOne.out.empty()) << c.shortArgs.front();
    }
    EXPECT_EQ(RunCliInProcess({"-V"}).out, "datacheck-cli " DATACHECK_VERSION "\n");
}

// The progress line: when it shows, and what it says.
struct ProgressCase {
    // Becomes the end of the test's name, so it must be unique and free of spaces.
    const char* name;
    bool errIsTerminal;
    std::vector<std::string> options;
    std::chrono::milliseconds clockStep;  // the clock moves on this much at each reading
    bool shows;
};

class CliProgress : public CliTest, public testing::WithParamInterface<ProgressCase> {};

TEST_P(CliProgress, ShowsOnATerminalForLongRunsOnly) {
    const ProgressCase& c = GetParam();
    std::vector<std::string> args = c.options;
    // Thirty entries naming one good file give the clock enough turns, and nothing is renamed
    // between the two runs.
    args.insert(args.end(), 30, Good());
    const CliOutcome plain = RunCliInProcess(args);

    // This clock moves when it is read, so elapsed time depends on how often the run asks and not
    // on the machine's speed. That makes the lines expected below exact.
    auto now = std::chrono::steady_clock::time_point{};
    const CliHost host{.stop = nullptr,
                       .journal = false,
                       .defaultJournal = std::nullopt,
                       .errIsTerminal = c.errIsTerminal,
                       .clock = [&now, step = c.clockStep] { return now += step; }};
    const CliOutcome r = RunCliInProcess(args, {.host = host});

    EXPECT_EQ(r.status, plain.status);
    EXPECT_EQ(r.out, plain.out);
    if (!c.shows) {
        EXPECT_EQ(r.err, "");
        return;
    }
    // 200 ms a turn: the first line after a second, then one a turn.
    EXPECT_EQ(r.err.find("\r3/30"), std::string::npos) << r.err;
    // Four files in one second give 4/s, and the 26 left need 6.5 seconds, shown as 0:07.
    EXPECT_NE(r.err.find("\r4/30 files, 4/s, 0:07 left"), std::string::npos) << r.err;
    // After 25 more turns 6 seconds have passed: 29 files give about 4.8, shown as 5/s, and the
    // last one needs 0.2 seconds, shown as 0:00.
    EXPECT_NE(r.err.find("\r29/30 files, 5/s, 0:00 left"), std::string::npos) << r.err;
    // Erased at the end: blanks over the line, the cursor back at its start.
    std::string erase(29, ' ');
    // The line "29/30 files, 5/s, 0:00 left" has 27 characters, so 29 leaves that many blanks
    // between two carriage returns.
    erase.front() = erase.back() = '\r';
    EXPECT_TRUE(r.err.ends_with(erase)) << r.err;
}

using std::chrono::milliseconds;
// In the short run thirty turns of 30 ms make 0.9 seconds, less than the second that must pass
// before the first line.
INSTANTIATE_TEST_SUITE_P(
    CliTest, CliProgress,
    testing::Values(ProgressCase{"TerminalLongRun", true, {}, milliseconds(200), true},
                    ProgressCase{"TerminalDryRun", true, {"--dry-run"}, milliseconds(200), true},
                    ProgressCase{"TerminalShortRun", true, {}, milliseconds(30), false},
                    ProgressCase{"PipeOrFile", false, {}, milliseconds(200), false},
                    ProgressCase{"Json", true, {"--json"}, milliseconds(200), false},
                    ProgressCase{"Quiet", true, {"--quiet"}, milliseconds(200), false},
                    ProgressCase{"QuietShort", true, {"-q"}, milliseconds(200), false}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return info.param.name; });

TEST(ProgressLineText, SaysDoneListedRateAndTimeLeft) {
    // With no file done there is no rate to divide by, so the text stops after the count.
    // Otherwise the time left is the rest divided by the rate: 99900 files at 100/s take 999
    // seconds, or 16:39, and 99990 at 10/s take 9999 seconds, where hours appear.
    const struct {
        std::size_t done, listed;
        double seconds;
        const char* text;
    } cases[] = {
        {0, 10, 0.0, "0/10 files"},
        {0, 10, 2.0, "0/10 files"},
        {50, 100, 10.0, "50/100 files, 5/s, 0:10 left"},
        {1200, 5000, 3.0, "1200/5000 files, 400/s, 0:10 left"},
        {100, 100000, 1.0, "100/100000 files, 100/s, 16:39 left"},
        {10, 100000, 1.0, "10/100000 files, 10/s, 2:46:39 left"},
        {7, 7, 1.5, "7/7 files, 5/s, 0:00 left"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgressLine::Text(c.done, c.listed, c.seconds), c.text);
    }
}

}  // namespace
}  // namespace datacheck::cli

namespace datacheck::cli {
namespace {

// The native file system as a platform that names its files with "\". The
// readers of a run ask from their own threads, hence the lock.
class BackslashFileSystem final : public test::ForwardingFileSystem {
public:
    // Answers no for each path, so the entries count as missing and need not exist on the machine.
    // The paths noted show how names reach the file system.
    bool IsRegularFile(const std::string& path) override {
        const std::lock_guard lock(checkedLock);
        checked.push_back(path);
        return false;
    }
    char FolderSeparator() const override { return '\\'; }
    std::mutex checkedLock;
    // The test reads this without the lock, which requires that the run has ended its readers
    // before it returns.
    std::vector<std::string> checked;
};

TEST(CliPaths, SlashesBecomeThePlatformsSeparator) {
    BackslashFileSystem fs;
    const CliOutcome r = RunCliInProcess({"--json", "--list", "-", "E:/XY-07.3", R"(D:\obs/a.05)"},
                                         {.input = "D:/obs/b.05\r\n", .fs = &fs});
    EXPECT_EQ(r.status, kSomeMissing) << r.err;
    // The readers may ask in any order, so the paths are sorted before they are compared.
    std::sort(fs.checked.begin(), fs.checked.end());
    EXPECT_EQ(fs.checked,
              (std::vector<std::string>{R"(D:\obs\a.05)", R"(D:\obs\b.05)", R"(E:\XY-07.3)"}));
    // The path from the command line comes first in the report although --list stands before it.
    EXPECT_EQ(nlohmann::json::parse(r.out)["files"][0]["path"], R"(E:\XY-07.3)");
}

}  // namespace
}  // namespace datacheck::cli
