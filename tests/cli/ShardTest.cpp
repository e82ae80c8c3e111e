// SPDX-License-Identifier: GPL-3.0-or-later
// Which entries a shard takes: the folder key, its hash, the split of a list
// and the journal name of each shard.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "cli/CliApp.h"
#include "cli/input/ShardedList.h"
#include "cli/journal/ShardJournalName.h"
#include "core/rule/ExpectedName.h"
#include "core/run/ShardAssignment.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using test::TempDir;

// Published FNV-1a 64 values, mixed and scaled to shards: the same on every
// machine, so that shards of one list run anywhere agree.
TEST(ShardHashTest, HashAndScalingAreFixed) {
    // The expected shard is the mixed hash read as a fraction of 2^64, times the count, rounded
    // down. For "a" the mixed value is about 0.510 of the range, so 100 shards give 51.0 and shard
    // 51, and 7 shards give 3.57 and shard 3. A remainder would differ: the mixed value of
    // "foobar" is odd, yet it belongs to shard 0 of 2. These numbers are a contract between
    // machines: if two builds computed them differently, shards of one list could take a folder
    // twice or leave it out.
    const struct {
        std::string key;
        std::uint64_t hash;
        std::uint64_t mixed;
        std::vector<int> shardsOf2_3_4_7_100;
    } cases[] = {
        {"", 0xcbf29ce484222325ULL, 0xefd01f60ba992926ULL, {1, 2, 3, 6, 93}},
        {"a", 0xaf63dc4c8601ec8cULL, 0x82a2a958a9bece5bULL, {1, 1, 2, 3, 51}},
        {"foobar", 0x85944171f73967e8ULL, 0x2c22194922d1672bULL, {0, 0, 0, 1, 17}},
        {"/data/obs", 0xd367c06d5baa3953ULL, 0xcd998112bb9a4abaULL, {1, 2, 3, 5, 80}},
        {"c:/obs", 0xd122e5956baeb615ULL, 0x3e420ea98ad0e3daULL, {0, 0, 0, 1, 24}},
        {"//server/share/数据", 0x8eb7c6c7593c219dULL, 0xe0d8b07a79a7ab16ULL, {1, 2, 3, 6, 87}},
    };
    // Hash, mixing and scaling are checked one after the other, so a failure points at the step
    // that changed.
    for (const auto& c : cases) {
        EXPECT_EQ(Fnv1a64(c.key), c.hash) << c.key;
        EXPECT_EQ(MixBits(c.hash), c.mixed) << c.key;
        // Same order as the expected shards in the table; the two are matched by index.
        const int counts[] = {2, 3, 4, 7, 100};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(ShardOfKey(c.key, counts[i]), c.shardsOf2_3_4_7_100[i])
                << c.key << " of " << counts[i];
        }
        EXPECT_EQ(ShardOfKey(c.key, 1), 0);
    }
}

// The separator is part of the case, so Windows spellings are tested on Linux as well, and the
// other way round.
struct KeyCase {
    const char* path;
    char separator;
    const char* key;
};

// Holds no state. The suites made from it below carry a prefix, as in Posix/FolderKeyTest, so the
// plain test further down may use the same suite name without mixing fixtures.
class FolderKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(FolderKeyTest, SpellingsOfOneFolderShareTheKey) {
    // The last component is the file name and does not enter the key, so files of one folder share
    // it.
    const KeyCase& c = GetParam();
    EXPECT_EQ(ShardFolderKey(c.path, c.separator), c.key) << c.path;
}

// Keys come from the text of the path; these folders need not exist. In "a/b/../x" the ".."
// cancels "b" and leaves "a". A leading ".." has nothing to cancel and stays in a relative path,
// but is dropped at the root, so "/../x" gives "/". Case is folded even here: two Linux folders
// that differ only in case land in one shard, which does no harm, while one folder under two keys
// could be split.
INSTANTIATE_TEST_SUITE_P(
    Posix, FolderKeyTest,
    testing::Values(KeyCase{"a/x", '/', "a"}, KeyCase{"a//x", '/', "a"}, KeyCase{"./a/x", '/', "a"},
                    KeyCase{"a/./x", '/', "a"}, KeyCase{"a/b/../x", '/', "a"},
                    KeyCase{"x", '/', ""}, KeyCase{"./x", '/', ""}, KeyCase{"../x", '/', ".."},
                    KeyCase{"../../a/x", '/', "../../a"}, KeyCase{"/data/obs/x", '/', "/data/obs"},
                    KeyCase{"//data//obs/x", '/', "/data/obs"}, KeyCase{"/../x", '/', "/"},
                    KeyCase{"/Data/OBS/x", '/', "/data/obs"},
                    // A backslash is part of a Linux name, not a separator.
                    KeyCase{"a\\b/x", '/', "a\\b"}, KeyCase{"数据/x", '/', "数据"},
                    KeyCase{"ÄÖÜ/x", '/', "äöü"}, KeyCase{"ĀĹŸ/x", '/', "āĺÿ"},
                    KeyCase{"ΔΣ/x", '/', "δσ"}, KeyCase{"ДЁ/x", '/', "дё"},
                    KeyCase{"ＡＢ/x", '/', "ａｂ"}, KeyCase{"a\xff/x", '/', "a\xff"}));

// Both separators count here and come out as "/". Dots and spaces at the end of a folder name fall
// away, and the "\\?\" forms lose their prefix, so "\\?\UNC\Server\share\obs\x" and
// "\\server\share\obs\x" meet in one key. A ".." cannot climb above a drive's root or a share.
// "C:x" keeps the key "c:", apart from "c:/", because it is relative to the current folder of that
// drive.
INSTANTIATE_TEST_SUITE_P(
    Windows, FolderKeyTest,
    testing::Values(KeyCase{"C:\\obs\\x", '\\', "c:/obs"}, KeyCase{"c:/OBS/x", '\\', "c:/obs"},
                    KeyCase{"C:\\obs\\\\x", '\\', "c:/obs"}, KeyCase{"C:\\obs.\\x", '\\', "c:/obs"},
                    KeyCase{"C:\\obs \\x", '\\', "c:/obs"},
                    KeyCase{"C:\\a\\..\\obs\\x", '\\', "c:/obs"}, KeyCase{"C:\\..\\x", '\\', "c:/"},
                    KeyCase{"\\\\?\\C:\\obs\\x", '\\', "c:/obs"},
                    KeyCase{"\\\\server\\share\\obs\\x", '\\', "//server/share/obs"},
                    KeyCase{"\\\\?\\UNC\\Server\\share\\obs\\x", '\\', "//server/share/obs"},
                    KeyCase{"\\\\server\\share\\..\\x", '\\', "//server/share"},
                    KeyCase{"C:x", '\\', "c:"}, KeyCase{"C:obs\\x", '\\', "c:obs"},
                    KeyCase{"\\obs\\x", '\\', "/obs"}, KeyCase{"obs\\x", '\\', "obs"},
                    KeyCase{".\\obs/x", '\\', "obs"}, KeyCase{"x", '\\', ""},
                    KeyCase{"数据\\Ｘ\\x", '\\', "数据/ｘ"}));

// If a rename changed the key, a list made again after the run could hand the same file to another
// shard.
TEST(FolderKeyTest, RenamesStayInTheKeyOfTheirPath) {
    // The rule puts a file's new name beside it; whatever the spelling of its
    // folder, the new name is in the same shard as the path.
    const struct {
        const char* path;
        char separator;
    } cases[] = {{"a//b/XY~234.05", '/'},       {"./a/XY~234.05", '/'},
                 {"a/../b/XY~234.05", '/'},     {"XY~234.05", '/'},
                 {"C:XY~234.05", '\\'},         {"C:\\A\\.\\XY~234.05", '\\'},
                 {"\\\\s\\h\\XY~234.05", '\\'}, {"C:\\a. \\XY~234.05", '\\'}};
    for (const auto& c : cases) {
        // "C:XY~234.05" has no separator at all: its new name must stay relative to the drive,
        // under the key "c:", and not move to the drive's root.
        const std::string renamed =
            SiblingPath(c.path, c.separator, "XY~0234.05WN_WS_" + std::to_string(7));
        EXPECT_EQ(ShardFolderKey(renamed, c.separator), ShardFolderKey(c.path, c.separator))
            << c.path << " -> " << renamed;
    }
}

TEST(ShardSpecTest, OnlyKOfNWithKBelowN) {
    // An empty optional means the text is refused. K counts from 0, so 3/4 is the last shard of
    // four and 4/4 is out of range. The whole text has to match: a sign, a blank or a third part
    // is an error and is not skipped. The largest count taken is 1000000.
    const struct {
        const char* text;
        std::optional<std::pair<int, int>> shard;
    } cases[] = {{"0/1", {{0, 1}}},
                 {"3/4", {{3, 4}}},
                 {"4/4", {}},
                 {"-1/4", {}},
                 {"+1/4", {}},
                 {"1/0", {}},
                 {"a/b", {}},
                 {"1/", {}},
                 {"/4", {}},
                 {"1/4/2", {}},
                 {" 1/4", {}},
                 {"1/4 ", {}},
                 {"0/1000000", {{0, 1000000}}},
                 {"0/1000001", {}}};
    for (const auto& c : cases) {
        const auto parsed = ParseShardSpec(c.text);
        // ASSERT, since the comparison below would otherwise read an optional that holds nothing.
        ASSERT_EQ(parsed.has_value(), c.shard.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(std::make_pair(parsed->index, parsed->count), *c.shard) << c.text;
        }
    }
}

// A list of many folders, duplicates and other spellings of a folder.
std::vector<std::string> MixedList(std::mt19937& random, int size) {
    // The C++ standard fixes the output of mt19937 but not that of its distributions. Taking plain
    // remainders therefore gives the same list for a seed with every standard library.
    std::vector<std::string> list;
    for (int i = 0; i < size; ++i) {
        const int folder = static_cast<int>(random() % 50);
        const int pick = static_cast<int>(random() % 10);
        // When the list is still empty there is nothing to repeat, and the entry falls through to
        // the plain spelling at the end.
        if (pick == 0 && !list.empty()) {
            list.push_back(list[random() % list.size()]);  // listed twice
        } else if (pick == 1) {
            // For folder 7 and entry 12 this is "/d/f7//./x12", whose key is "/d/f7" like that of
            // the plain spelling.
            list.push_back("/d/f" + std::to_string(folder) + "//./x" + std::to_string(i));
        } else if (pick == 2) {
            // "/d/F7/sub/../x12" reaches the key "/d/f7" too, by case folding and by cancelling
            // "sub". However they are spelt, the entries have at most 50 keys.
            list.push_back("/d/F" + std::to_string(folder) + "/sub/../x" + std::to_string(i));
        } else {
            list.push_back("/d/f" + std::to_string(folder) + "/x" + std::to_string(i));
        }
    }
    return list;
}

TEST(ShardedListTest, ShardsTogetherHoldTheListOnceAndFoldersWhole) {
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 random(20261215);
    const std::vector<std::string> list = MixedList(random, 2000);
    for (const int count : {1, 2, 3, 4, 7, 16}) {
        // The shard that holds each position of the list, or -1 while none does. It starts afresh
        // for each count, as the shard numbers of one count mean nothing for another.
        std::vector<int> shardOfPosition(list.size(), -1);
        std::map<std::string, int> shardOfFolder;
        std::set<std::string> fingerprints;
        for (int k = 0; k < count; ++k) {
            CliFileList part;
            // The sharded list sees every path but passes on to `part` just those of shard k.
            ShardedList whole(part, ShardSpec{k, count}, '/');
            // Each shard is fed the complete list in the same order, as runs started on separate
            // machines would be.
            for (const auto& path : list) {
                whole.Add(path);
            }
            // The size covers entries left to other shards as well, so a shard can report on the
            // list it was given.
            EXPECT_EQ(whole.WholeSize(), list.size());
            EXPECT_TRUE(whole.RootConflict().empty());
            fingerprints.insert(whole.Whole().Hex());
            for (std::size_t i = 0; i < part.Size(); ++i) {
                // `i` counts within the shard, while `position` is the entry's place in the whole
                // list. The caption check ties the two together.
                const report::ReportedEntry entry = part.Entry(i);
                // ASSERT, because the position is used as an index right below.
                ASSERT_LT(entry.position, list.size());
                EXPECT_EQ(entry.caption, list[entry.position]);
                // Catches an entry held twice; the count of -1 after the loop catches one that was
                // left out. Duplicates in the list have positions of their own and are not
                // confused.
                EXPECT_EQ(shardOfPosition[entry.position], -1)
                    << "in two shards: " << entry.caption;
                shardOfPosition[entry.position] = k;
                const std::string key = ShardFolderKey(entry.caption, '/');
                // emplace keeps the value of the first shard seen with this folder, so a later
                // shard holding the same folder finds a number other than its own.
                const auto [at, added] = shardOfFolder.emplace(key, k);
                EXPECT_EQ(at->second, k) << "folder " << key << " split";
            }
        }
        EXPECT_EQ(std::count(shardOfPosition.begin(), shardOfPosition.end(), -1), 0)
            << count << " shards left entries out";
        // All shards of one count must agree on the fingerprint, which is what lets their reports
        // be recognised as parts of one list.
        EXPECT_EQ(fingerprints.size(), 1u);
        // The 50 folders spread over the shards rather than crowding one.
        if (count > 1 && count <= 4) {
            // The bound is half of a fair share in whole numbers: at least 12 folders for 2
            // shards, 8 for 3 and 6 for 4. With 16 shards a fair share is about 3 folders, where
            // chance alone could leave a shard with very few.
            std::vector<int> folders(static_cast<std::size_t>(count));
            for (const auto& [key, k] : shardOfFolder) {
                ++folders[static_cast<std::size_t>(k)];
            }
            for (const int n : folders) {
                EXPECT_GE(n, 50 / count / 2) << count << " shards";
            }
        }
    }
}

TEST(ShardedListTest, FingerprintTellsListsApart) {
    // The spec is the same for all the lists, so differences come from the paths alone. Entries of
    // the other shard count too, as the fingerprint is of the whole list.
    const auto fingerprint = [](const std::vector<std::string>& paths) {
        CliFileList part;
        ShardedList whole(part, ShardSpec{0, 2}, '/');
        for (const auto& path : paths) {
            whole.Add(path);
        }
        return whole.Whole().Hex();
    };
    const std::string base = fingerprint({"a/x", "b/y"});
    // Sixteen hex digits, that is 64 bits.
    EXPECT_EQ(base.size(), 16u);
    EXPECT_EQ(base, fingerprint({"a/x", "b/y"}));
    // The order counts, because entries are reported by their position.
    EXPECT_NE(base, fingerprint({"b/y", "a/x"}));
    // The same characters without the boundary between the entries: a fingerprint of the joined
    // text alone could not tell these two lists apart.
    EXPECT_NE(base, fingerprint({"a/xb/y"}));
    EXPECT_NE(base, fingerprint({"a/x", "b/y", "b/y"}));
}

TEST(ShardedListTest, ListsThatNameFoldersInTwoWaysCannotBeSplit) {
    // Run from "/home/u", the entry "a/y" and "/home/u/a/y" are one file, but their keys "a" and
    // "/home/u/a" may fall in different shards. Keys are made from text, so such a list has to be
    // refused. A drive path and a share path may stand together, as both are complete. "C:y" and
    // "\a\y" may not join a complete path: the one depends on the current folder of the drive, the
    // other on the current drive.
    const struct {
        std::vector<std::string> paths;
        char separator;
        bool splits;
    } cases[] = {
        {{"a/x", "b/y", "./c/z"}, '/', true},  {{"/a/x", "/b/y"}, '/', true},
        {{"a/x", "/home/u/a/y"}, '/', false},  {{"C:\\a\\x", "\\\\s\\h\\y", "D:\\z"}, '\\', true},
        {{"C:a\\x", "D:y"}, '\\', true},       {{"C:\\a\\x", "C:y"}, '\\', false},
        {{"C:\\a\\x", "\\a\\y"}, '\\', false}, {{"a\\x", "\\\\s\\h\\y"}, '\\', false},
    };
    for (const auto& c : cases) {
        CliFileList part;
        ShardedList whole(part, ShardSpec{0, 3}, c.separator);
        for (const auto& path : c.paths) {
            whole.Add(path);
        }
        EXPECT_EQ(whole.RootConflict().empty(), c.splits) << c.paths.front() << ", ...";
    }
}

// Entries of one folder in a row share the shard worked out for the first;
// paths that differ before their last separator, or have none, each get
// their own, whatever came before.
TEST(ShardedListTest, EachEntryTakesItsOwnFoldersShardInAnyOrder) {
    // The first list comes back to "a" after "b", then spells it "a//", "a/./" and "A/", which
    // must all give the shard of "a". The second sets names without a folder beside files in the
    // root, and a folder whose name holds a backslash. In the last, "d/e/../x" belongs with "d/x"
    // and not with "d/e/x", though its text begins like the latter.
    const struct {
        std::vector<std::string> paths;
        char separator;
    } cases[] = {
        {{"a/x", "a/y", "b/x", "a/z", "a//w", "a/./v", "A/u"}, '/'},
        {{"x", "y", "/x", "/y", "a\\b/x", "a\\b/y", "a/x"}, '/'},
        {{"C:x", "x", "D:x", "C:y", "\\x", "y"}, '\\'},
        {{"C:\\a\\x", "C:\\a/y", "c:/A/z", "C:\\a\\x.", "C:\\b\\x"}, '\\'},
        {{"\\\\?\\UNC\\s\\h\\x", "\\\\?\\UNC\\s\\h\\y", "\\\\s\\h\\z", "\\\\?\\C:\\x"}, '\\'},
        {{"d/e/../x", "d/e/../y", "d/x", "d/e/x"}, '/'},
    };
    constexpr int kCount = 7;
    for (const auto& c : cases) {
        // Going through every shard shows both sides: the right shard takes the entry and the six
        // others leave it.
        for (int k = 0; k < kCount; ++k) {
            CliFileList part;
            ShardedList whole(part, ShardSpec{k, kCount}, c.separator);
            for (const auto& path : c.paths) {
                whole.Add(path);
            }
            std::vector<std::string> held;
            for (std::size_t i = 0; i < part.Size(); ++i) {
                held.push_back(part.Entry(i).caption);
            }
            // ShardOf looks at one path by itself, so this answer cannot depend on the entry
            // before it. Comparing whole vectors also checks that the shard keeps the order of the
            // list.
            std::vector<std::string> expected;
            for (const auto& path : c.paths) {
                if (ShardOf(path, c.separator, kCount) == k) {
                    expected.push_back(path);
                }
            }
            EXPECT_EQ(held, expected) << c.paths.front() << ", ... shard " << k;
        }
    }
}

TEST(ShardJournalNameTest, EachShardItsOwnJournal) {
    // Each "%K" is replaced by the shard's index and not by the count; a lone "%" stays as it is.
    // Without a shard the name is taken literally, "%K" included.
    EXPECT_EQ(ShardJournalName("run-%K.jsonl", ShardSpec{3, 4}), "run-3.jsonl");
    EXPECT_EQ(ShardJournalName("%K/%K%", ShardSpec{12, 20}), "12/12%");
    EXPECT_EQ(ShardJournalName("run-%K.jsonl", std::nullopt), "run-%K.jsonl");
    EXPECT_EQ(ShardJournalName("", ShardSpec{1, 2}), "");
}

test::CliOutcome Verifier(const std::vector<std::string>& args) {
    return test::RunCliInProcess(args);
}

TEST(ShardCliTest, EachShardJournalsAndUndoesItsOwnRenames) {
    TempDir dir;
    std::vector<std::string> paths;
    // Wrong names in folders of both shards of 2 (the temporary folder's
    // name decides which folder falls where).
    const char separator = NativeFileSystem().FolderSeparator();
    std::set<int> shards;
    // At least six folders, then more until both shards have one. If the first six all fall in
    // shard 0, the loop goes on up to folder 63.
    for (int folder = 0; folder < 6 || (shards.size() < 2 && folder < 64); ++folder) {
        const std::string name = std::string("f").append(std::to_string(folder)) + "/XY~234.05";
        paths.push_back(
            dir.WriteFile(name, dataheader::HeaderBytes(), dataheader::SizeFor(9, 100)));
        shards.insert(ShardOf(paths.back(), separator, 2));
    }
    // With one shard empty, its run would have nothing to rename and the checks below would not
    // hold.
    ASSERT_EQ(shards.size(), 2u);
    const auto before = dir.Snapshot();
    const std::string journal = dir.Str("journal-%K.jsonl");
    // args[1] is a place for the shard, filled in before each run. The journal argument stays the
    // same for both, so separate journals can come only from "%K".
    std::vector<std::string> args = {"--shard", "", "--journal", journal, "--quiet"};
    args.insert(args.end(), paths.begin(), paths.end());
    for (const char* shard : {"0/2", "1/2"}) {
        args[1] = shard;
        // A file whose name was wrong counts as failed even though the run renames it.
        EXPECT_EQ(Verifier(args).status, kSomeFailed) << shard;
    }
    ASSERT_TRUE(std::filesystem::exists(dir.NativePath("journal-0.jsonl")));
    ASSERT_TRUE(std::filesystem::exists(dir.NativePath("journal-1.jsonl")));
    EXPECT_FALSE(std::filesystem::exists(dir.NativePath("journal-%K.jsonl")));

    // An undo takes no list of files. The shard serves here to turn "%K" into 1 and so find that
    // shard's journal.
    const test::CliOutcome undo = Verifier({"--undo", "--shard", "1/2", "--journal", journal});
    EXPECT_EQ(undo.status, kAllPassed) << undo.err;
    // Shard 1's files are back, shard 0's keep their new names.
    auto after = dir.Snapshot();
    int back = 0;
    // Paths were added in folder order, so the index is also the number in the folder's name.
    for (std::size_t folder = 0; folder < paths.size(); ++folder) {
        const std::string f = "f" + std::to_string(folder);
        const bool inShard1 = ShardOf(paths[folder], separator, 2) == 1;
        EXPECT_EQ(after.count(f + "/XY~234.05"), inShard1 ? 1u : 0u) << f;
        EXPECT_EQ(after.count(f + "/XY~0234.05WN_"), inShard1 ? 0u : 1u) << f;
        back += inShard1;
    }
    // Both branches of the checks above must have been taken at least once.
    EXPECT_GT(back, 0);
    EXPECT_LT(back, static_cast<int>(paths.size()));
    // Renaming leaves the number of files as it was, so what is added can only be files the runs
    // created.
    EXPECT_EQ(before.size() + 4, after.size());  // the two journals and their locks
}

TEST(ShardCliTest, RefusesAListThatMixesRelativeAndAbsolutePaths) {
    TempDir dir;
    const std::string absolute =
        dir.WriteFile("XY~0234.05", dataheader::HeaderBytes(), dataheader::SizeFor(9, 100));
    // The relative file does not exist. The usage error, in place of the status for missing files,
    // shows that the list is refused as a whole before entries are checked.
    const test::CliOutcome r = Verifier({"--shard", "0/2", absolute, "relative/XY~0234.05"});
    EXPECT_EQ(r.status, kUsageError);
    // The entry as the run names it: with the platform's own separator.
    const std::string relative =
        std::string("relative") + NativeFileSystem().FolderSeparator() + "XY~0234.05";
    EXPECT_NE(r.err.find(relative), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    // Without shards the same list is one run's business.
    EXPECT_EQ(Verifier({absolute, "relative/XY~0234.05"}).status, kSomeMissing);
}

TEST(ShardCliTest, AShardWithoutEntriesReportsTheWholeList) {
    TempDir dir;
    const std::string path =
        dir.WriteFile("XY~0234.05", dataheader::HeaderBytes(), dataheader::SizeFor(9, 100));
    // With two shards, 1 minus this one is the other: if the file is in shard 0, the run below
    // asks for "1/2".
    const int mine = ShardOf(path, NativeFileSystem().FolderSeparator(), 2);
    const std::string other = std::to_string(1 - mine) + "/2";
    // The path is given twice. Both entries share a folder and so a shard, which leaves the other
    // shard with none, yet the size reported must be 2.
    const test::CliOutcome r = Verifier({"--json", "--shard", other, path, path});
    EXPECT_EQ(r.status, kAllPassed) << r.err;
    // Plain text searches, so they depend on the exact spacing of the JSON as well as on its
    // values.
    EXPECT_NE(r.out.find("\"files\": []"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"list_size\":2"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace datacheck::cli
