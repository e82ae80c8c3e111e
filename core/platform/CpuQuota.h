// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace datacheck {

// The processors a control group's CPU quota amounts to, rounded up (a quota
// of 1.5 processors keeps two busy part of the time), from the text of its
// files; nothing when no quota is set or the text is not one.
//
// cgroup v2: cpu.max, "max 100000" or "<quota> <period>" in microseconds.
std::optional<unsigned> ProcessorsOfCpuMax(std::string_view cpuMax);
// cgroup v1: cpu.cfs_quota_us ("-1" when unlimited) and cpu.cfs_period_us.
std::optional<unsigned> ProcessorsOfCfsQuota(std::string_view quota, std::string_view period);

}  // namespace datacheck
