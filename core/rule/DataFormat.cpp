// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rule/DataFormat.h"

namespace datacheck {

std::optional<DataFormat> FindDataFormat(std::int32_t formatCode) {
    switch (formatCode) {
        case 9:
            return DataFormat{'~', 11760, 3900};
        case 11:
            return DataFormat{'-', 7740, 2132};
        default:
            return std::nullopt;
    }
}

std::int64_t ExpectedSize(const DataFormat& format, std::int32_t recordCount) {
    // The count is widened before multiplying. For format 9, 1000 records give 1000 * 11760 + 3900
    // = 11763900; a count of -1 gives -7860 and is not refused here.
    return static_cast<std::int64_t>(recordCount) * format.bytesPerRecord + format.fixedBytes;
}

}  // namespace datacheck
