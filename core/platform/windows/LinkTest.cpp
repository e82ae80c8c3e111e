// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/windows/LinkTest.h"

#include <windows.h>

namespace datacheck {

bool IsLink(void* handle, unsigned long attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return false;
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    // The failed query is tested first, so a tag that was never filled in is not consulted and the
    // answer is yes.
    return !GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) ||
           IsReparseTagNameSurrogate(tag.ReparseTag);
}

}  // namespace datacheck
