// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <thread>

#include "core/platform/UsableProcessors.h"

namespace datacheck {

unsigned UsableProcessors() {
    const unsigned all = std::max(1U, std::thread::hardware_concurrency());
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    // The masks cover one processor group; a process left to run on all of
    // its group (or spread over several, when both masks are 0) may use them all.
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0 ||
        process == system) {
        return all;
    }
    const auto allowed = static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
    return std::clamp(allowed, 1U, all);
}

}  // namespace datacheck
