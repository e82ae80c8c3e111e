// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/platform/FileRing.h"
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

// A ring looks a file up in its folder, held open for the files of it in a
// row. When the folder is moved away and a link to another folder takes its
// name, nothing found in the folder that was moved may answer for a path,
// which now leads into the other folder, where none of the files are.
TEST(RingFolder, AFolderReplacedByALinkNeverAnswersForItsOldPath) {
    TempDir dir;
    constexpr std::size_t kFiles = 8;
    dir.WriteFile("a/first", "x");
    for (std::size_t k = 0; k < kFiles; ++k) {
        dir.WriteFile("a/f" + std::to_string(k), "x");
    }
    std::filesystem::create_directories(dir.Str("b"));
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

}  // namespace
}  // namespace datacheck
