// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace datacheck {

// The status of a file-list entry. The values are the state-image indexes the
// list view shows, so they must not be renumbered.
enum class EntryStatus : int {
    None = -1,    // never examined: no image
    Passed = 0,   // tick
    Missing = 1,  // pointing hand; also set at the start of each entry's turn
    Failed = 2,   // prohibition sign
};

}  // namespace datacheck
