// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/FileRing.h"

namespace datacheck {

// Platforms without a ring read files on threads only.
std::unique_ptr<FileRing> MakeFileRing(std::size_t files) {
    static_cast<void>(files);
    return nullptr;
}

}  // namespace datacheck
