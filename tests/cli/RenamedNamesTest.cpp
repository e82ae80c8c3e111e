// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/run/dryrun/RenamedNames.h"

namespace datacheck {
namespace {

std::string Name(int i) {
    return "/d/" + std::to_string(i);
}

// Names whose hashes collide (all alike, a handful, each its own) taken past
// the table's load limit several times over, as renames that chain: each name
// a rename gives is the origin of the next. A look-up that crosses a growth or
// a run of colliding slots must still tell given, freed and never-seen names
// apart, and a chain's file stays the first one's path.
TEST(RenamedNamesTest, ChainsSurviveGrowthAndCollisions) {
    const struct {
        const char* name;
        std::function<std::size_t(const std::string&)> hash;
    } cases[] = {
        {"one hash for all", [](const std::string&) { return std::size_t{42}; }},
        {"eight hashes", [](const std::string& s) { return std::hash<std::string>{}(s) % 8; }},
        {"the string hash", [](const std::string& s) { return std::hash<std::string>{}(s); }},
    };
    for (const auto& c : cases) {
        RenamedNames names(4);
        const int count = c.name[0] == 'o' ? 600 : 5000;  // one hash: each probe walks them all
        for (int i = 0; i < count; ++i) {
            names.Move(Name(i), c.hash(Name(i)), Name(i + 1), c.hash(Name(i + 1)),
                       "/disk/" + std::to_string(i));
        }
        EXPECT_EQ(names.Size(), static_cast<std::size_t>(count) + 1) << c.name;
        EXPECT_GE(names.Capacity(), 2 * names.Size()) << c.name;
        for (int i = 0; i < count; ++i) {
            const auto freed = names.Find(Name(i), c.hash(Name(i)));
            ASSERT_TRUE(freed) << c.name << ' ' << i;
            EXPECT_TRUE(freed->empty()) << c.name << ' ' << i;
        }
        const auto last = names.Find(Name(count), c.hash(Name(count)));
        ASSERT_TRUE(last) << c.name;
        EXPECT_EQ(*last, "/disk/0") << c.name;
        EXPECT_FALSE(names.Find(Name(count + 1), c.hash(Name(count + 1)))) << c.name;
        EXPECT_FALSE(names.Find("/d/", c.hash("/d/"))) << c.name;
    }
}

// A path that is its own key and is renamed, then given back its name by
// another file, and renamed again: every answer is the latest.
TEST(RenamedNamesTest, AFreedNameTakenAgainNamesItsNewFile) {
    RenamedNames names;
    const std::hash<std::string> hash;
    names.Move("/d/a", hash("/d/a"), "/d/b", hash("/d/b"), "/d/a");
    names.Move("/d/c", hash("/d/c"), "/d/a", hash("/d/a"), "/d/c");
    EXPECT_EQ(names.Find("/d/a", hash("/d/a")), "/d/c");
    EXPECT_EQ(names.Find("/d/b", hash("/d/b")), "/d/a");
    names.Move("/d/a", hash("/d/a"), "/d/e", hash("/d/e"), "/d/a");
    EXPECT_EQ(names.Find("/d/e", hash("/d/e")), "/d/c");
    EXPECT_EQ(names.Find("/d/a", hash("/d/a")), "");
    EXPECT_EQ(names.Find("/d/c", hash("/d/c")), "");
}

// Readers ask while the writer remembers and the table grows under them: a
// name is either not yet seen or has its one answer, never another.
TEST(RenamedNamesTest, ReadersSeeEachNameBeforeOrAfterItsRename) {
    RenamedNames names;
    constexpr int kCount = 20000;
    const std::hash<std::string> hash;
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&, r] {
            while (!done.load()) {
                for (int i = r; i < kCount; i += 97) {
                    const std::string from = "/f/" + std::to_string(i);
                    const auto found = names.Find(from, hash(from));
                    if (found && !found->empty()) {
                        wrong.fetch_add(1);
                    }
                    const std::string to = "/t/" + std::to_string(i);
                    const auto given = names.Find(to, hash(to));
                    if (given && *given != from) {
                        wrong.fetch_add(1);
                    }
                }
            }
        });
    }
    for (int i = 0; i < kCount; ++i) {
        const std::string from = "/f/" + std::to_string(i);
        const std::string to = "/t/" + std::to_string(i);
        names.Move(from, hash(from), to, hash(to), from);
    }
    done.store(true);
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    for (int i = 0; i < kCount; ++i) {
        const std::string to = "/t/" + std::to_string(i);
        ASSERT_EQ(names.Find(to, hash(to)), "/f/" + std::to_string(i));
    }
}

}  // namespace
}  // namespace datacheck
