// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/platform/FileRing.h"
#include "core/platform/InFolderReader.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

using test::TempDir;

// What a ring handed over for each index: whether it answered for the path
// with a regular file found there.
std::map<std::size_t, bool> CollectAll(FileRing& ring) {
    std::map<std::size_t, bool> found;
    while (ring.Busy() > 0) {
        ring.Collect([&](RingFile& file) {
            if (!file.lookedUp) {
                found[file.index] = !file.readAgain && file.existence.regularFile;
            }
        });
    }
    return found;
}

constexpr std::size_t kFiles = 8;

// A folder "a" of a file "first" and kFiles files "f0", "f1" ..., and an
// empty folder "b".
void MakeFolders(const TempDir& dir) {
    dir.WriteFile("a/first", "x");
    for (std::size_t k = 0; k < kFiles; ++k) {
        dir.WriteFile("a/f" + std::to_string(k), "x");
    }
    std::filesystem::create_directories(dir.Str("b"));
}

// A ring looks a file up in its folder, held open for the files of it in a
// row. When the folder is moved away and a link to another folder takes its
// name, nothing found in the folder that was moved may answer for a path,
// which now leads into the other folder, where none of the files are.
TEST(RingFolder, AFolderReplacedByALinkNeverAnswersForItsOldPath) {
    TempDir dir;
    MakeFolders(dir);
    const std::unique_ptr<FileRing> ring = MakeFileRing(2 * kFiles);
    if (!ring) {
        GTEST_SKIP() << "no io_uring here";
    }
    // The first file tells the ring that the folder is on a local disk, where
    // the look-ups of the next ones are made at once, in the folder.
    ring->Add(0, dir.Str("a/first"));
    ASSERT_TRUE(CollectAll(*ring)[0]) << "the folder is not what this test means it to be";
    for (std::size_t k = 0; k < kFiles; ++k) {
        ring->Add(1 + k, dir.Str("a/f" + std::to_string(k)));
    }

    std::filesystem::rename(dir.Str("a"), dir.Str("moved"));
    std::filesystem::create_directory_symlink("b", dir.Str("a"));
    std::map<std::size_t, bool> found = CollectAll(*ring);
    // Added after the swap: the folder held before is not used again.
    ring->Add(100, dir.Str("a/f0"));
    found.merge(CollectAll(*ring));

    ASSERT_EQ(found.size(), kFiles + 1);
    for (const auto& [index, regularFile] : found) {
        EXPECT_FALSE(regularFile) << "entry " << index
                                  << " was answered from the folder that was moved away";
    }
    // Through the link, what the path names now is found.
    dir.WriteFile("b/f0", "x");
    ring->Add(200, dir.Str("a/f0"));
    EXPECT_TRUE(CollectAll(*ring)[200]);
}

// The same for a reader thread: what it found in a folder moved away and
// replaced by a link is not confirmed, and the folder it held is not used again.
TEST(InFolderReader, AFolderReplacedByALinkNeverAnswersForItsOldPath) {
    TempDir dir;
    MakeFolders(dir);
    const std::unique_ptr<InFolderReader> reader = MakeInFolderReader(kFiles);
    if (!reader) {
        GTEST_SKIP() << "files are looked up by their whole paths here";
    }
    // The first file tells the reader that the folder is on a local disk.
    ASSERT_TRUE(reader->Examine(dir.Str("a/first")).existence.regularFile);
    std::vector<std::size_t> held;
    for (std::size_t k = 0; k < kFiles; ++k) {
        const ExaminedFile found = reader->Examine(dir.Str("a/f" + std::to_string(k)));
        ASSERT_TRUE(found.existence.regularFile);
        ASSERT_TRUE(found.open.file);
        ASSERT_NE(found.folder, ExaminedFile::kNoFolder) << "not looked up in its folder";
        held.push_back(found.folder);
    }
    // What is found in the folder before the swap is confirmed for its path.
    reader->NextHandOver();
    EXPECT_TRUE(reader->Confirm(held.front()));

    std::filesystem::rename(dir.Str("a"), dir.Str("moved"));
    std::filesystem::create_directory_symlink("b", dir.Str("a"));
    reader->NextHandOver();
    for (const std::size_t folder : held) {
        EXPECT_FALSE(reader->Confirm(folder)) << "found in the folder that was moved away";
        reader->Release(folder);
    }
    // Looked up after the swap: through the link, where nothing stands yet.
    const ExaminedFile after = reader->Examine(dir.Str("a/f0"));
    EXPECT_FALSE(after.existence.regularFile) << "the folder moved away was used again";
    if (after.folder != ExaminedFile::kNoFolder) {
        reader->Release(after.folder);
    }
    dir.WriteFile("b/f0", "x");
    const ExaminedFile now = reader->Examine(dir.Str("a/f0"));
    EXPECT_TRUE(now.existence.regularFile);
    EXPECT_TRUE(reader->Taken(dir.Str("a/f0"), now.folder).value_or(false));
    EXPECT_FALSE(reader->Taken(dir.Str("a/f1"), now.folder).value_or(true));
    reader->NextHandOver();
    if (now.folder != ExaminedFile::kNoFolder) {
        EXPECT_TRUE(reader->Confirm(now.folder));
        reader->Release(now.folder);
    }
}

}  // namespace
}  // namespace datacheck
