// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal/JournalBounds.h"

#include <cstdio>

#include "core/journal/JournalRecord.h"

namespace datacheck {
namespace {

// The day and time of a record's "2026-12-15T16:05:39.123Z"; nothing when it
// reads otherwise.
std::optional<std::chrono::system_clock::time_point> ParseJournalTime(const std::string& text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The six fields end at the seconds, so ".123Z" and whatever follows it are not looked at.
    if (std::sscanf(text.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d", &year, &month, &day, &hour, &minute,
                    &second) != 6) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)};
    // The scan accepts any digits, so a day such as 2026-02-30 is turned down only here, before
    // sys_days would take it as some other day.
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
           std::chrono::seconds(second);
}

}  // namespace

std::string RotatedJournalPath(const std::string& path) {
    return path + ".1";
}

bool JournalRotationDue(std::uint64_t size, std::string_view firstLine,
                        std::chrono::system_clock::time_point now, const JournalBounds& bounds) {
    // With no first line there is nothing to date.
    if (size == 0) {
        return false;
    }
    // Tested before the first line is decoded, so that a large journal is due even when that line
    // is unreadable. Exactly `maxBytes` is still within bounds.
    if (size > bounds.maxBytes) {
        return true;
    }
    // Lines are only appended, so the first is the oldest.
    const auto first = DecodeJournalLine(firstLine);
    if (!first) {
        return false;
    }
    const auto began = ParseJournalTime(first->time);
    return began && now - *began > bounds.maxAge;
}

}  // namespace datacheck
