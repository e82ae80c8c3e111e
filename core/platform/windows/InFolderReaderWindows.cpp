// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/InFolderReader.h"

namespace datacheck {

// Windows looks every file up by its whole path.
std::unique_ptr<InFolderReader> MakeInFolderReader(std::size_t folders) {
    static_cast<void>(folders);
    return nullptr;
}

}  // namespace datacheck
