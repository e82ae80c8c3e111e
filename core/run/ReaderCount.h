// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace datacheck {

// Files read at once by a run unless told otherwise. Sized for waiting, not for
// processors: a share or a cold disk serves many requests at once, and a
// reader that waits for one costs no processor time. On a 1 ms share 16
// readers did not reach ten times the speed of reading one file after another;
// 32 did.
inline constexpr int kDefaultReaders = 32;

}  // namespace datacheck
