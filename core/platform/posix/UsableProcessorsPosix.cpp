// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/UsableProcessors.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/CpuQuota.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace datacheck {
namespace {

#ifdef __linux__

std::optional<std::string> FileText(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The processors of the calling thread's affinity mask, which threads it
// starts inherit; the mask grows until it holds every processor the kernel has.
std::optional<unsigned> AffinityProcessors() {
    for (int size = 1024; size <= (1 << 20); size *= 2) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (set == nullptr) {
            return std::nullopt;
        }
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        CPU_ZERO_S(bytes, set);
        const int got = sched_getaffinity(0, bytes, set);
        const int count = CPU_COUNT_S(bytes, set);
        CPU_FREE(set);
        if (got == 0) {
            return count > 0 ? std::optional<unsigned>(static_cast<unsigned>(count)) : std::nullopt;
        }
        if (errno != EINVAL) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

struct CgroupMount {
    std::string root;   // the group the mount shows at its top
    std::string point;  // where it is mounted
};

// Where the control-group hierarchy of this version is mounted, from
// /proc/self/mountinfo: "ID PARENT DEV ROOT POINT OPTIONS... - TYPE SOURCE SUPER".
std::optional<CgroupMount> FindCgroupMount(const std::string& mountinfo, bool v2) {
    std::istringstream lines(mountinfo);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f{std::istream_iterator<std::string>(fields),
                                   std::istream_iterator<std::string>()};
        const auto dash = std::find(f.begin(), f.end(), "-");
        if (f.size() < 5 || dash == f.end() || std::distance(dash, f.end()) < 4) {
            continue;
        }
        const std::string& type = dash[1];
        const std::string& super = dash[3];
        const bool cpu = ("," + super + ",").find(",cpu,") != std::string::npos;
        if (v2 ? type == "cgroup2" : (type == "cgroup" && cpu)) {
            return CgroupMount{f[3], f[4]};
        }
    }
    return std::nullopt;
}

// The smallest quota set on the process's group or any group above it: each
// one bounds everything below it.
std::optional<unsigned> QuotaProcessors() {
    const std::optional<std::string> groups = FileText("/proc/self/cgroup");
    const std::optional<std::string> mountinfo = FileText("/proc/self/mountinfo");
    if (!groups || !mountinfo) {
        return std::nullopt;
    }
    std::optional<unsigned> fewest;
    const auto note = [&fewest](std::optional<unsigned> count) {
        if (count && (!fewest || *count < *fewest)) {
            fewest = count;
        }
    };
    // "ID:CONTROLLERS:PATH"; version 2's line has no controllers.
    std::istringstream lines(*groups);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            continue;
        }
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const bool v2 = controllers.empty();
        if (!v2 && ("," + controllers + ",").find(",cpu,") == std::string::npos) {
            continue;
        }
        const std::optional<CgroupMount> mount = FindCgroupMount(*mountinfo, v2);
        if (!mount) {
            continue;
        }
        std::string path = line.substr(second + 1);
        // Seen from inside a container the mount's top may be the group itself.
        if (mount->root != "/" && path.rfind(mount->root, 0) == 0) {
            path.erase(0, mount->root.size());
        }
        for (;;) {
            const std::string folder = mount->point + (path == "/" ? "" : path);
            if (v2) {
                if (const auto text = FileText(folder + "/cpu.max")) {
                    note(ProcessorsOfCpuMax(*text));
                }
            } else {
                const auto quota = FileText(folder + "/cpu.cfs_quota_us");
                const auto period = FileText(folder + "/cpu.cfs_period_us");
                if (quota && period) {
                    note(ProcessorsOfCfsQuota(*quota, *period));
                }
            }
            const std::size_t slash = path.find_last_of('/');
            if (path.empty() || path == "/" || slash == std::string::npos) {
                break;
            }
            path = slash == 0 ? "/" : path.substr(0, slash);
        }
    }
    return fewest;
}

#endif

}  // namespace

unsigned UsableProcessors() {
    unsigned count = std::max(1U, std::thread::hardware_concurrency());
#ifdef __linux__
    if (const std::optional<unsigned> affinity = AffinityProcessors()) {
        count = *affinity;
    }
    if (const std::optional<unsigned> quota = QuotaProcessors()) {
        count = std::min(count, *quota);
    }
#endif
    return std::max(count, 1U);
}

}  // namespace datacheck
