// SPDX-License-Identifier: GPL-3.0-or-later
// A run killed in the rename fallback just after it moved the old name aside
// leaves that private name as a second name of the renamed file. The journal
// tells the name, so the undo removes it, while it is a name of that file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

#include "core/journal/JournalRecord.h"
#include "core/journal/JournalWriter.h"
#include "core/journal/LineSink.h"
#include "core/journal/UndoRun.h"
#include "core/platform/posix/PosixFileSystem.h"
#include "core/rename/CheckedRename.h"
#include "core/rename/PrivateName.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PrintReason.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

using test::TempDir;
using Files = std::map<std::string, std::string>;

class MemorySink final : public LineSink {
public:
    bool AppendLine(std::string_view line, Reason&) override {
        text += std::string(line) + '\n';
        return true;
    }
    std::string text;
};

struct Killed {};

struct LeftoverCase {
    const char* name;
    bool replacedByAnother;  // another program put a file of its own at the private name
    Files after;             // by name; "aside" stands for the private name
    bool reported;
};

std::ostream& operator<<(std::ostream& out, const LeftoverCase& c) {
    return out << c.name;
}

const LeftoverCase kCases[] = {
    {"SecondNameOfTheFileIsRemoved", false, {{"old", "judged"}}, false},
    {"AnotherFileThereStaysAndIsReported", true, {{"old", "judged"}, {"aside", "not ours"}}, true},
};

class FallbackLeftover : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(FallbackLeftover, UndoRemovesOnlyTheFilesOwnPrivateName) {
    const LeftoverCase& c = GetParam();
    TempDir dir;
    test::WriteFile(dir.Str("old"), "judged");
    test::WriteFile(dir.Str("bystander"), "other");
    const std::string aside = PrivateName("run-1", 1);

    // A file system that refuses RENAME_NOREPLACE; the run is killed right
    // after the fallback moved the old name aside.
    PosixCalls calls = PosixCalls::System();
    calls.renameNoReplace = [](const char*, const char*) {
        errno = EINVAL;
        return -1;
    };
    calls.rename = [](const char* from, const char* to) -> int {
        EXPECT_EQ(::rename(from, to), 0);
        throw Killed{};
    };
    PosixFileSystem killed(calls);
    MemorySink sink;
    JournalWriter journal(sink, "run-1", dir.Str(""), '/');
    Reason error;
    ASSERT_TRUE(journal.Begin(error)) << error;
    const auto identity = killed.IdentityAt(dir.Str("old"));
    EXPECT_THROW(CheckedRename(killed, dir.Str("old"), dir.Str("new"), identity, &journal), Killed);
    ASSERT_EQ(dir.Snapshot(),
              (Files{{"new", "judged"}, {aside, "judged"}, {"bystander", "other"}}));
    if (c.replacedByAnother) {
        test::WriteFile(dir.Str("tmp"), "not ours");
        ASSERT_EQ(::rename(dir.Str("tmp").c_str(), dir.Str(aside).c_str()), 0);
    }

    PosixFileSystem fs;
    const auto steps = UndoRun(fs, DecodeJournal(sink.text), "run-1", nullptr);

    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, UndoStep::Kind::Restored) << steps[0].error;
    Files after{{"bystander", "other"}};
    for (const auto& [name, bytes] : c.after) {
        after[name == "aside" ? aside : name] = bytes;
    }
    EXPECT_EQ(dir.Snapshot(), after);
    EXPECT_EQ(steps[0].privateNameKept, c.reported ? dir.Str(aside) : "");
    EXPECT_TRUE(steps[0].privateNameError.empty()) << steps[0].privateNameError;
    struct stat st {};
    ASSERT_EQ(::lstat(dir.Str("old").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);  // no other name of the file is left anywhere
}

INSTANTIATE_TEST_SUITE_P(Undo, FallbackLeftover, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FallbackLeftover, EveryRenameOfARunHasItsOwnPrivateName) {
    EXPECT_NE(PrivateName("run-1", 1), PrivateName("run-1", 2));
    EXPECT_NE(PrivateName("run-1", 1), PrivateName("run-2", 1));
    EXPECT_EQ(PrivateName("run-1", 1), PrivateName("run-1", 1));
    EXPECT_TRUE(PrivateName("run-1", 1).starts_with(".datacheck-"));
}

}  // namespace
}  // namespace datacheck
