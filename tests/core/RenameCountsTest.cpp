// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/RenameCounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

namespace datacheck {
namespace {

// Keys as the ledger gives them: file numbers in a run, numbers that differ
// only in their high bits (which a table indexed by the low bits would pile
// up), 0, and the largest; many more than the first table holds, noted
// again and again. Each must answer with its latest count, as a map would.
TEST(RenameCounts, AnswersEachKeysLatestCountAcrossGrowth) {
    RenameCounts counts;
    std::map<std::uint64_t, std::uint64_t> expected;
    std::uint64_t count = 0;
    const auto note = [&](std::uint64_t key) {
        counts.Note(key, ++count);
        expected[key] = count;
    };
    note(0);
    note(UINT64_MAX);
    for (std::uint64_t round = 0; round < 3; ++round) {
        for (std::uint64_t k = 0; k < 5000; ++k) {
            note(1000 + k * (round + 1));
            note(k << 40);
        }
    }
    for (const auto& [key, latest] : expected) {
        ASSERT_EQ(counts.Find(key), latest) << "key " << key;
    }
    for (const std::uint64_t never :
         {std::uint64_t{1}, std::uint64_t{999}, (std::uint64_t{5001} << 40) + 1}) {
        EXPECT_EQ(counts.Find(never), 0u) << "key " << never;
    }
    EXPECT_EQ(RenameCounts().Find(0), 0u);
}

}  // namespace
}  // namespace datacheck
