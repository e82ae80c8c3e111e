// SPDX-License-Identifier: GPL-3.0-or-later
// Renames on a file system that refuses RENAME_NOREPLACE, with other programs
// acting between the steps a fallback is made of. Whatever happens, the file
// judged is the only one renamed or removed, or nothing is.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "core/platform/posix/PosixFileSystem.h"
#include "report/ReasonText.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PrintReason.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

using test::TempDir;
using test::WriteFile;

using Files = std::map<std::string, std::string>;

// Makes `bytes` appear at `path` in one step, as a program writing a new
// version of a file does.
void ReplaceAtomically(const TempDir& dir, const std::string& path, const std::string& bytes) {
    const std::string temporary = dir.Str("writer.tmp");
    WriteFile(temporary, bytes);
    ASSERT_EQ(::rename(temporary.c_str(), path.c_str()), 0);
}

struct FallbackCase {
    const char* name;
    // Changes the system calls: refuses some, or lets another program act.
    std::function<void(PosixCalls&, const TempDir&)> calls;
    RenameResult::Kind kind;
    Files after;
    const char* error = nullptr;  // the words of a refusal, when they matter
};

std::ostream& operator<<(std::ostream& out, const FallbackCase& c) {
    return out << c.name;
}

int Refuse(int error) {
    errno = error;
    return -1;
}

void NoFlag(PosixCalls& calls) {
    calls.renameNoReplace = [](const char*, const char*) { return Refuse(EINVAL); };
}

const FallbackCase kFallbackCases[] = {
    {"FlagTaken",
     [](PosixCalls&, const TempDir&) {},
     RenameResult::Kind::Renamed,
     {{"new", "judged"}}},
    {"LinkAndRemove",
     [](PosixCalls& c, const TempDir&) { NoFlag(c); },
     RenameResult::Kind::Renamed,
     {{"new", "judged"}}},
    {"FlagUnknownToTheKernel",
     [](PosixCalls& c, const TempDir&) {
         c.renameNoReplace = [](const char*, const char*) { return Refuse(ENOSYS); };
     },
     RenameResult::Kind::Renamed,
     {{"new", "judged"}}},
    {"TargetExistsForTheLink",
     [](PosixCalls& c, const TempDir& d) {
         NoFlag(c);
         WriteFile(d.Str("new"), "there first");
     },
     RenameResult::Kind::TargetExists,
     {{"old", "judged"}, {"new", "there first"}}},
    {"OldNameReplacedAfterTheLink",
     [](PosixCalls& c, const TempDir& d) {
         NoFlag(c);
         c.link = [&d](const char* from, const char* to) {
             const int result = ::link(from, to);
             ReplaceAtomically(d, d.Str("old"), "a new version");
             return result;
         };
     },
     RenameResult::Kind::Renamed,
     {{"old", "a new version"}, {"new", "judged"}}},
    {"OldNameReplacedJustBeforeItIsRemoved",
     [](PosixCalls& c, const TempDir& d) {
         NoFlag(c);
         c.rename = [&d, done = false](const char* from, const char* to) mutable {
             if (!done) {
                 done = true;
                 ReplaceAtomically(d, d.Str("old"), "a new version");
             }
             return ::rename(from, to);
         };
     },
     RenameResult::Kind::Renamed,
     {{"old", "a new version"}, {"new", "judged"}}},
    {"OldNameCannotBeRemoved",
     [](PosixCalls& c, const TempDir&) {
         NoFlag(c);
         c.rename = [](const char*, const char*) { return Refuse(EACCES); };
     },
     RenameResult::Kind::Failed,
     {{"old", "judged"}},
     "Permission denied"},
    {"NoHardLinks",
     [](PosixCalls& c, const TempDir&) {
         NoFlag(c);
         c.link = [](const char*, const char*) { return Refuse(EPERM); };
     },
     RenameResult::Kind::Failed,
     {{"old", "judged"}},
     "the file system has neither a rename that refuses to replace nor hard links; a rename "
     "there could replace a file created meanwhile"},
    {"NoHardLinksAndATargetCreatedMeanwhile",
     [](PosixCalls& c, const TempDir& d) {
         NoFlag(c);
         c.link = [&d](const char*, const char*) {
             WriteFile(d.Str("new"), "created meanwhile");
             return Refuse(EOPNOTSUPP);
         };
     },
     RenameResult::Kind::Failed,
     {{"old", "judged"}, {"new", "created meanwhile"}}},
    // A second name of the file is a name taken, whoever made it: only the
    // journal can tell a rename of ours that stopped half way.
    {"SecondNameMadeByTheUser",
     [](PosixCalls&, const TempDir& d) {
         ASSERT_EQ(::link(d.Str("old").c_str(), d.Str("new").c_str()), 0);
     },
     RenameResult::Kind::TargetExists,
     {{"new", "judged"}, {"old", "judged"}}},
    {"SecondNameMadeByTheUserWithoutTheFlag",
     [](PosixCalls& c, const TempDir& d) {
         NoFlag(c);
         ASSERT_EQ(::link(d.Str("old").c_str(), d.Str("new").c_str()), 0);
     },
     RenameResult::Kind::TargetExists,
     {{"new", "judged"}, {"old", "judged"}}},
};

class RenameFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(RenameFallback, OnlyTheFileJudgedMoves) {
    const FallbackCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.Str("old"), "judged");
    PosixCalls calls = PosixCalls::System();
    c.calls(calls, dir);
    PosixFileSystem fs(calls);

    const RenameResult result = fs.RenameNoReplace(dir.Str("old"), dir.Str("new"));

    EXPECT_EQ(result.kind, c.kind) << result.error;
    if (c.error) {
        EXPECT_EQ(ReasonText(result.error), c.error);
    }
    Files after;
    for (const auto& [name, bytes] : dir.Snapshot()) {
        after[name] = bytes;  // any name left over by the fallback shows here too
    }
    EXPECT_EQ(after, c.after);
}

INSTANTIATE_TEST_SUITE_P(Calls, RenameFallback, ::testing::ValuesIn(kFallbackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenameFallback, TwoNamesOfOneFileStayWhenTheyDifferOnlyInLetterCase) {
    TempDir dir;
    WriteFile(dir.Str("xy"), "judged");
    // A second name elsewhere.
    ASSERT_EQ(::link(dir.Str("xy").c_str(), dir.Str("keep").c_str()), 0);
    PosixCalls calls = PosixCalls::System();
    // As a file system that ignores letter case answers: "XY" is "xy".
    calls.renameNoReplace = [](const char*, const char*) { return Refuse(EEXIST); };
    calls.lstat = [&dir](const char* path, struct stat* st) {
        const std::string name = path == dir.Str("XY") ? dir.Str("xy") : path;
        return ::lstat(name.c_str(), st);
    };
    PosixFileSystem fs(calls);

    EXPECT_EQ(fs.RenameNoReplace(dir.Str("xy"), dir.Str("XY")).kind,
              RenameResult::Kind::TargetExists);
    EXPECT_EQ(dir.Snapshot(), (Files{{"keep", "judged"}, {"xy", "judged"}}));
}

}  // namespace
}  // namespace datacheck
