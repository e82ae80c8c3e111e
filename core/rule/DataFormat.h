// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace datacheck {

// What a format code selects: the separator in the file's name and the two
// constants of its size.
struct DataFormat {
    char separator;
    std::int64_t bytesPerRecord;
    std::int64_t fixedBytes;
};

// Format 9 and format 11 are the only ones known; any other code fails the file.
std::optional<DataFormat> FindDataFormat(std::int32_t formatCode);

// RecordCount records plus the fixed part, in 64 bits so that no product wraps.
std::int64_t ExpectedSize(const DataFormat& format, std::int32_t recordCount);

}  // namespace datacheck
