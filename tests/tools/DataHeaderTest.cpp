// SPDX-License-Identifier: GPL-3.0-or-later
// The test side's writer of data files: the lengths it gives each format, and
// a format code it has no row for refused rather than given another's length.
#include "tools/datafile/DataHeader.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace dataheader {
namespace {

TEST(DataHeaderFormat, LengthsAreTheFormatsOwn) {
    const struct {
        int code;
        std::int64_t records;
        std::int64_t length;
        char separator;
    } cases[] = {
        {9, 100, 1179900, '~'},
        {9, 0, 3900, '~'},
        {11, 20, 156932, '-'},
        {11, 0, 2132, '-'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeFor(c.code, c.records), c.length) << c.code << " " << c.records;
        EXPECT_EQ(FormatOf(c.code).separator, c.separator) << c.code;
    }
}

TEST(DataHeaderFormat, ACodeWithoutARowIsRefused) {
    for (const int code : {10, 12, 0, -9, 90}) {
        EXPECT_EQ(FindFormat(code), nullptr) << code;
        EXPECT_THROW(SizeFor(code, 1), std::invalid_argument) << code;
        EXPECT_THROW(FormatOf(code), std::invalid_argument) << code;
    }
}

}  // namespace
}  // namespace dataheader
