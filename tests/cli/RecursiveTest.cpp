// SPDX-License-Identifier: GPL-3.0-or-later
// -r, --recursive on real folders: a folder named, on the command line or in
// a list, stands for the files below it in the order of their paths' bytes;
// without it a folder stays a missing entry; a folder that cannot be read is
// a usage error naming it; the commands that take no paths refuse it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "cli/CliApp.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using dataheader::HeaderBytes;
using dataheader::SizeFor;
using test::CliOutcome;
using test::CliRunOptions;
using test::RunCliInProcess;
using test::TempDir;

// A file system on which one folder cannot be read.
class LockedFolder final : public test::ForwardingFileSystem {
public:
    explicit LockedFolder(std::string folder) : folder_(std::move(folder)) {}
    FolderReading ReadFolder(const std::string& path, bool followLink) override {
        if (path == folder_) {
            return {true, {}, Reason::Posix(EACCES)};
        }
        return ForwardingFileSystem::ReadFolder(path, followLink);
    }

private:
    std::string folder_;
};

class RecursiveTest : public testing::Test {
protected:
    RecursiveTest() {
        for (const char* name : {"d/b/XY~0234.05", "d/a/XY~0234.05", "d/a-x/XY~0234.05"}) {
            dir.WriteFile(name, HeaderBytes(), SizeFor(9, 100));
        }
        std::filesystem::create_directories(dir.path() / "d" / "empty");
        std::filesystem::create_directories(dir.path() / "void");
    }
    std::string Passed(const std::string& name) { return "passed   " + dir.Str(name) + "\n"; }
    TempDir dir;
};

TEST_F(RecursiveTest, AFolderStandsForTheFilesBelowIt) {
    const std::string d = dir.Str("d");
    const std::string all =
        Passed("d/a-x/XY~0234.05") + Passed("d/a/XY~0234.05") + Passed("d/b/XY~0234.05");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"without -r a folder is missing",
         {d},
         "",
         kSomeMissing,
         "missing  " + d + ": a folder\n",
         ""},
        {"-r", {"-r", d}, "", kAllPassed, all, ""},
        {"--recursive after the path", {d, "--recursive"}, "", kAllPassed, all, ""},
        {"with a separator after the folder",
         {"-r", d + static_cast<char>(std::filesystem::path::preferred_separator)},
         "",
         kAllPassed,
         all,
         ""},
        {"a folder in a list", {"-r", "--list", "-"}, d + "\n", kAllPassed, all, ""},
        {"combined with -q", {"-rq", dir.Str("d/b")}, "", kAllPassed, Passed("d/b/XY~0234.05"), ""},
        {"files and missing entries as they were",
         {"-r", dir.Str("d/b/XY~0234.05"), dir.Str("gone"), dir.Str("d/a")},
         "",
         kSomeMissing,
         Passed("d/b/XY~0234.05") + "missing  " + dir.Str("gone") + "\n" + Passed("d/a/XY~0234.05"),
         ""},
        {"a folder without files is no entry",
         {"-r", dir.Str("void")},
         "",
         kUsageError,
         "",
         "datacheck-cli: no paths to verify (see --help)\n"},
        {"--undo refuses it",
         {"--undo", "-r", "--journal", dir.Str("j.jsonl")},
         "",
         kUsageError,
         "",
         "datacheck-cli: --undo takes no --recursive\n"},
        {"--merge refuses it",
         {"--merge", dir.Str("r.json"), "-r"},
         "",
         kUsageError,
         "",
         "datacheck-cli: --merge takes only reports and --json\n"},
    };
    for (const auto& c : cases) {
        const CliOutcome r = RunCliInProcess(c.args, {.input = c.input});
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
}

TEST_F(RecursiveTest, AFolderThatCannotBeReadVerifiesNothing) {
    dir.WriteFile("d/a/XY~234.05", HeaderBytes(), SizeFor(9, 100));  // would be renamed
    const auto before = dir.Snapshot();
    LockedFolder fs(dir.Str("d/b"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-r", dir.Str("d")}, {"-r", "--list", "-"}}) {
        const CliOutcome r = RunCliInProcess(args, {.input = dir.Str("d") + "\n", .fs = &fs});
        EXPECT_EQ(r.status, kUsageError);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "datacheck-cli: cannot read folder " + dir.Str("d/b") + ": Permission denied\n");
    }
    EXPECT_EQ(dir.Snapshot(), before);
}

#ifndef _WIN32
// A link to a folder below is not followed (it could lead out of the tree or
// round in a loop); a link to a file is judged as that file.
TEST_F(RecursiveTest, LinksBelowToFoldersAreNotFollowed) {
    std::filesystem::create_directory_symlink("..", dir.path() / "d" / "b" / "up");
    std::filesystem::create_symlink("XY~0234.05", dir.path() / "d" / "b" / "XY~0235.05");
    const CliOutcome r = RunCliInProcess({"-r", "--dry-run", dir.Str("d/b")});
    EXPECT_EQ(r.status, kSomeFailed);
    EXPECT_EQ(r.out, "failed   " + dir.Str("d/b/XY~0235.05") +
                         ": wrong name; would be renamed to " + dir.Str("d/b/XY~0234.05WN_") +
                         " (dry run)\n" + Passed("d/b/XY~0234.05") + "   1个文件有问题!\n");
}
#endif

}  // namespace
}  // namespace datacheck::cli
