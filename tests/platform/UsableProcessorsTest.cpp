// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/platform/CpuQuota.h"
#include "core/platform/UsableProcessors.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace datacheck {
namespace {

struct QuotaCase {
    std::string_view text;
    std::optional<unsigned> processors;
};

TEST(CpuQuotaTest, CpuMaxTextGivesProcessorsRoundedUp) {
    const QuotaCase cases[] = {
        {"max 100000\n", std::nullopt},       // no quota
        {"200000 100000\n", 2u},              // exactly two
        {"150000 100000\n", 2u},              // one and a half keep two busy
        {"100001 100000", 2u},                // a hair above one
        {"50000 100000\n", 1u},               // half of one
        {"1000 100000\n", 1u},                // the least the kernel allows
        {"6400000 100000\n", 64u},            // a node's worth
        {"400000 50000\n", 8u},               // another period
        {"0 100000\n", std::nullopt},         // not a quota
        {"200000 0\n", std::nullopt},         // no period
        {"200000\n", std::nullopt},           // no period at all
        {"", std::nullopt},                   // an empty file
        {"-1 100000\n", std::nullopt},        // version 1's "unlimited" where it does not belong
        {"2e5 100000\n", std::nullopt},       // not a whole number
        {"200000 100000 7\n", std::nullopt},  // more than two numbers
        {"99999999999999999999 1\n", std::nullopt},  // beyond 64 bits
        {"18446744073709551615 1\n", std::nullopt},  // beyond any count of processors
    };
    for (const QuotaCase& c : cases) {
        EXPECT_EQ(ProcessorsOfCpuMax(c.text), c.processors) << '"' << c.text << '"';
    }
}

TEST(CpuQuotaTest, CfsQuotaTextGivesProcessorsRoundedUp) {
    const struct {
        std::string_view quota;
        std::string_view period;
        std::optional<unsigned> processors;
    } cases[] = {
        {"-1\n", "100000\n", std::nullopt},  // no quota
        {"200000\n", "100000\n", 2u},        {"250000\n", "100000\n", 3u},
        {"20000\n", "100000\n", 1u},         {"200000\n", "\n", std::nullopt},
        {"\n", "100000\n", std::nullopt},    {"0\n", "100000\n", std::nullopt},
        {"12x\n", "100000\n", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProcessorsOfCfsQuota(c.quota, c.period), c.processors)
            << '"' << c.quota << "\" / \"" << c.period << '"';
    }
}

#ifdef __linux__

// The thread that asks confined to the first `count` processors it may use
// now, as `taskset` confines a whole process; restored when destroyed.
class ConfinedThread {
public:
    explicit ConfinedThread(int count) {
        sched_getaffinity(0, sizeof(saved_), &saved_);
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &fewer);
                ++taken;
            }
        }
        confined_ = sched_setaffinity(0, sizeof(fewer), &fewer) == 0;
    }
    ~ConfinedThread() { sched_setaffinity(0, sizeof(saved_), &saved_); }
    ConfinedThread(const ConfinedThread&) = delete;
    ConfinedThread& operator=(const ConfinedThread&) = delete;
    bool Confined() const { return confined_; }
    int Before() const { return CPU_COUNT(&saved_); }

private:
    cpu_set_t saved_{};
    bool confined_ = false;
};

TEST(UsableProcessorsTest, CountsTheAffinityNotTheMachine) {
    const unsigned before = UsableProcessors();
    {
        const ConfinedThread one(1);
        ASSERT_TRUE(one.Confined());
        EXPECT_EQ(UsableProcessors(), 1u);
    }
    {
        const ConfinedThread two(2);
        ASSERT_TRUE(two.Confined());
        if (two.Before() < 2) {
            GTEST_SKIP() << "this process may use one processor only";
        }
        // A quota may allow fewer still, never more.
        EXPECT_EQ(UsableProcessors(), std::min(before, 2u));
    }
    EXPECT_EQ(UsableProcessors(), before);
}

#endif

}  // namespace
}  // namespace datacheck
