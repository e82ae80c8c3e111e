// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's file on a POSIX system: only a regular file is a journal, and
// only one that no other user could have written; its folders are made for
// the user alone; a line written after a write that was cut short (a full
// disk, a file size limit, a killed program) starts on a line of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "core/journal/JournalFile.h"
#include "core/journal/JournalRecord.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PrintReason.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

using test::TempDir;

std::string Record(std::uint64_t n, std::size_t nameLength = 8) {
    JournalRecord r;
    r.time = "2026-12-15T16:05:39.123Z";
    r.run = "2026-12-15T16:05:39.123Z-aa";
    r.n = n;
    r.folder = "/obs";
    r.oldName = std::string(nameLength, 'o');
    r.newName = "new";
    r.identity = FileIdentity{1, n};
    return EncodeJournalRecord(r);
}

TEST(JournalFile, AFifoIsRefusedAtOnce) {
    TempDir dir;
    const std::string fifo = dir.Str("journal.jsonl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* name;
        std::function<std::string()> open;
    } cases[] = {
        {"ForARun",
         [&] {
             Reason error;
             return OpenJournalFile(fifo, error) ? std::string("opened") : ReasonText(error);
         }},
        {"ForAnUndo",
         [&] {
             Reason error;
             bool missing = false;
             return OpenJournalSource(fifo, missing, error) ? std::string("opened")
                                                            : ReasonText(error);
         }},
        {"ReadWhole",
         [&] {
             Reason error;
             return ReadJournalFile(fifo, error) ? std::string("read") : ReasonText(error);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = std::async(std::launch::async, c.open);
        if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Release the open that waits for the other end, then fail.
            const int other = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
            answer.wait();
            ::close(other);
            FAIL() << "opening the FIFO waited";
        }
        EXPECT_EQ(answer.get(), "not a regular file but a FIFO");
    }
}

// A journal whose lines another user could have written, or that leads
// elsewhere, is refused for a run and for an undo, and what it points to or
// holds stays as it was.
TEST(JournalFile, AJournalAnotherUserCouldHaveWrittenIsRefused) {
    const struct {
        const char* name;
        std::function<void(const TempDir&, const std::string& journal)> make;
        ReasonKind error;
        bool distrusted;  // for what another user could have written
        bool asRootOnly = false;
    } cases[] = {
        {"ASymbolicLink",
         [](const TempDir& dir, const std::string& journal) {
             test::WriteFile(dir.Str("elsewhere"), Record(1) + "\n");
             ASSERT_EQ(::symlink(dir.Str("elsewhere").c_str(), journal.c_str()), 0);
         },
         ReasonKind::JournalIsLink, false},
        {"ALinkToNothingYet",
         [](const TempDir& dir, const std::string& journal) {
             ASSERT_EQ(::symlink(dir.Str("made-through-the-link").c_str(), journal.c_str()), 0);
         },
         ReasonKind::JournalIsLink, false},
        {"WritableByEveryUser",
         [](const TempDir&, const std::string& journal) {
             test::WriteFile(journal, Record(1) + "\n");
             ASSERT_EQ(::chmod(journal.c_str(), 0666), 0);
         },
         ReasonKind::JournalWritableByAll, true},
        {"AnotherUsersForRoot",
         [](const TempDir&, const std::string& journal) {
             test::WriteFile(journal, Record(1) + "\n");
             ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);  // nobody
         },
         ReasonKind::JournalOwnedByAnother, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRootOnly && ::geteuid() != 0) {
            continue;  // only root can give a file away
        }
        TempDir dir;
        const std::string journal = dir.Str("journal.jsonl");
        c.make(dir, journal);
        const auto before = dir.Snapshot();

        Reason error;
        EXPECT_FALSE(OpenJournalFile(journal, error));
        EXPECT_EQ(error, Reason(c.error));
        EXPECT_EQ(IsDistrustedJournal(error), c.distrusted);
        error.clear();
        bool missing = true;
        EXPECT_FALSE(OpenJournalSource(journal, missing, error));
        EXPECT_EQ(error, Reason(c.error));
        EXPECT_EQ(IsDistrustedJournal(error), c.distrusted);
        EXPECT_FALSE(missing);
        EXPECT_EQ(dir.Snapshot(), before);
    }
}

TEST(JournalFile, TheFoldersMadeForAJournalAreTheUsersAlone) {
    TempDir dir;
    Reason error;
    ASSERT_TRUE(OpenJournalFile(dir.Str("state/datacheck/journal.jsonl"), error)) << error;
    for (const char* folder : {"state", "state/datacheck"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.Str(folder).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

// Lets the journal grow by `room` bytes only, as a disk that fills does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t previous_;
};

TEST(JournalFile, ALineAfterAWriteCutShortStartsOnALineOfItsOwn) {
    TempDir dir;
    const std::string path = dir.Str("journal.jsonl");
    Reason error;
    const auto journal = OpenJournalFile(path, error);
    ASSERT_TRUE(journal) << error;
    ASSERT_TRUE(journal->AppendLine(Record(1), error));
    {
        const FileSizeLimit full(static_cast<rlim_t>(std::filesystem::file_size(path) + 40));
        EXPECT_FALSE(journal->AppendLine(Record(2, 200), error));
    }
    ASSERT_TRUE(journal->AppendLine(Record(3), error)) << error;

    std::size_t unreadable = 0;
    const auto records = DecodeJournal(test::FileContent(path).value_or(""), &unreadable);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].n, 1u);
    EXPECT_EQ(records[1].n, 3u);
    EXPECT_EQ(unreadable, 1u);  // the line cut short, on its own
}

TEST(JournalFile, AJournalLeftWithoutItsLastLineFeedGetsTheNextLineOnALineOfItsOwn) {
    TempDir dir;
    const std::string path = dir.Str("journal.jsonl");
    test::WriteFile(path, Record(1) + "\n" + Record(2).substr(0, 50));  // a killed writer
    Reason error;
    const auto journal = OpenJournalFile(path, error);
    ASSERT_TRUE(journal) << error;
    ASSERT_TRUE(journal->AppendLine(Record(3), error));
    const std::string text = test::FileContent(path).value_or("");
    EXPECT_NE(text.find(Record(2).substr(0, 50) + "\n" + Record(3) + "\n"), std::string::npos);
}

}  // namespace
}  // namespace datacheck
