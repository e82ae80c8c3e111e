// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/CpuQuota.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace datacheck {
namespace {

// One positive decimal number, with the blanks around it the kernel writes.
std::optional<std::uint64_t> PositiveNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    std::uint64_t value = 0;
    // The parse stops at the first character that is no digit, so "100x" fails the end test. "max"
    // and "-1" fail outright, an unsigned parse taking no minus sign, and that is how an unlimited
    // quota becomes nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value == 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<unsigned> Processors(std::optional<std::uint64_t> quota,
                                   std::optional<std::uint64_t> period) {
    if (!quota || !period) {
        return std::nullopt;
    }
    // PositiveNumber never yields 0, so the period can divide. Rounding up by the remainder avoids
    // a sum that could overflow: 150000 / 100000 is 1, the remainder 50000 adds 1, giving 2.
    const std::uint64_t count = *quota / *period + (*quota % *period != 0 ? 1 : 0);
    if (count > std::numeric_limits<unsigned>::max()) {
        return std::nullopt;  // more than any machine has: no limit that matters
    }
    return static_cast<unsigned>(count);
}

}  // namespace

std::optional<unsigned> ProcessorsOfCpuMax(std::string_view cpuMax) {
    const std::size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    // Split at the first space only; PositiveNumber strips further blanks and the line's newline.
    return Processors(PositiveNumber(cpuMax.substr(0, space)),
                      PositiveNumber(cpuMax.substr(space + 1)));
}

std::optional<unsigned> ProcessorsOfCfsQuota(std::string_view quota, std::string_view period) {
    return Processors(PositiveNumber(quota), PositiveNumber(period));
}

}  // namespace datacheck
