// SPDX-License-Identifier: GPL-3.0-or-later
// The lock file beside a journal, on Linux and on Windows: one holder per
// byte, other bytes free, the byte free again once its holder lets go, the
// journal's own bytes never locked, and no lock where none can be held.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/journal/JournalLock.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

using State = JournalLockAttempt::State;
using test::TempDir;

TEST(JournalLock, OneHolderPerKeyUntilItLetsGo) {
    TempDir dir;
    const std::string journal = dir.Str("journal.jsonl");
    JournalLockAttempt first = TryJournalLock(journal, 7);
    ASSERT_EQ(first.state, State::Held);
    ASSERT_TRUE(first.lock);

    // Another open of the file (another program's, as far as the lock goes).
    EXPECT_EQ(TryJournalLock(journal, 7).state, State::Busy);
    EXPECT_EQ(TryJournalLock(journal, 7 + (std::uint64_t{1} << 40)).state, State::Busy)
        << "keys are taken modulo the range";
    JournalLockAttempt other = TryJournalLock(journal, 8);
    EXPECT_EQ(other.state, State::Held) << "another list's key is free";

    // The lock file's bytes are not the journal's: both can be written.
    std::ofstream(std::filesystem::path(dir.path()) / "journal.jsonl") << "line\n";
    std::ofstream lockFile(std::filesystem::path(JournalLockPath(journal)), std::ios::app);
    lockFile << "x";
    EXPECT_TRUE(lockFile.flush()) << "a lock must not refuse the file's own bytes";

    first.lock.reset();
    EXPECT_EQ(TryJournalLock(journal, 7).state, State::Held);
}

TEST(JournalLock, NoFolderNoLock) {
    TempDir dir;
    const JournalLockAttempt attempt = TryJournalLock(dir.Str("missing/journal.jsonl"), 1);
    EXPECT_EQ(attempt.state, State::Unavailable);
    EXPECT_FALSE(attempt.lock);
    EXPECT_FALSE(attempt.error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing")) << "the folder is not made";
}

#ifndef _WIN32
TEST(JournalLock, ALinkAtTheLockFilesPathIsNotFollowed) {
    TempDir dir;
    const std::string journal = dir.Str("journal.jsonl");
    std::filesystem::create_symlink(dir.path() / "elsewhere", JournalLockPath(journal));
    EXPECT_EQ(TryJournalLock(journal, 1).state, State::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere"));
}
#endif

}  // namespace
}  // namespace datacheck
