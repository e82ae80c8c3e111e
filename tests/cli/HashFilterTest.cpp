// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <random>
#include <string>

#include "core/run/dryrun/HashFilter.h"

namespace datacheck::cli {
namespace {

// A "no" from the filter lets a dry run skip its renames: one wrong "no" and a
// later entry misses a name an earlier rename took or freed. Sizes from the
// smallest to one whose words take more of the hash's bits, loads from none
// to several times what the filter was sized for.
TEST(HashFilterTest, HoldsEveryHashAddedAndFewOthers) {
    const struct {
        std::size_t expected;
        std::size_t added;
        double mostFalse;  // of the hashes never added taken as maybe
    } cases[] = {
        {0, 0, 0.0},
        {0, 2000, 0.01},             // within the least size
        {1000, 20000, 1.0},          // far beyond its size: more "maybe", never a wrong "no"
        {200000, 40000, 0.002},      // a fifth of what it was sized for
        {200000, 200000, 0.04},      // all of it
        {20000000, 100000, 0.0001},  // words chosen by more than 20 bits
    };
    std::mt19937_64 random(35);
    for (const auto& c : cases) {
        HashFilter filter(c.expected);
        std::vector<std::size_t> added(c.added);
        for (std::size_t& hash : added) {
            hash = static_cast<std::size_t>(random());
            filter.Add(hash);
        }
        for (const std::size_t hash : added) {
            ASSERT_TRUE(filter.MayHold(hash)) << c.expected << " sized, " << c.added << " added";
        }
        std::size_t maybe = 0;
        const std::size_t asked = 100000;
        for (std::size_t k = 0; k < asked; ++k) {
            maybe += filter.MayHold(static_cast<std::size_t>(random())) ? 1 : 0;
        }
        EXPECT_LE(static_cast<double>(maybe) / asked, c.mostFalse)
            << c.expected << " sized, " << c.added << " added";
    }
}

// Names as the dry run hashes them: paths that differ in one character, whose
// standard hashes may share many bits.
TEST(HashFilterTest, TellsApartPathsThatDifferInOneCharacter) {
    HashFilter filter(2 * 100000);
    const std::hash<std::string> hash;
    for (int k = 0; k < 100000; k += 2) {
        filter.Add(hash("/data/run/XY~" + std::to_string(k) + ".05"));
    }
    std::size_t maybe = 0;
    for (int k = 0; k < 100000; ++k) {
        const bool held = filter.MayHold(hash("/data/run/XY~" + std::to_string(k) + ".05"));
        if (k % 2 == 0) {
            ASSERT_TRUE(held) << k;
        } else {
            maybe += held ? 1 : 0;
        }
    }
    EXPECT_LE(maybe, 50000 / 200);
}

}  // namespace
}  // namespace datacheck::cli
