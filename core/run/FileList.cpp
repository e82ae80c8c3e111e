// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/FileList.h"

namespace datacheck {

// Swaps two entries through the virtual accessors, saving the values at `a` first because the
// setters overwrite them.
void FileList::Exchange(int a, int b) {
    if (a == b) {
        return;
    }
    const std::string savedCaption = Caption(a);
    const EntryStatus savedStatus = Status(a);
    SetCaption(a, Caption(b));
    SetStatus(a, Status(b));
    SetCaption(b, savedCaption);
    SetStatus(b, savedStatus);
}

}  // namespace datacheck
