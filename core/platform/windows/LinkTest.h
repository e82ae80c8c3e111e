// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace datacheck {

// Whether the file or folder open as `handle` (opened with
// FILE_FLAG_OPEN_REPARSE_POINT), whose attributes are `attributes`, is a link:
// a reparse point that stands for another path (a symbolic link, a junction,
// a mount point), not one that keeps the file's data elsewhere (a cloud file).
// Yes when that cannot be told.
bool IsLink(void* handle, unsigned long attributes);

}  // namespace datacheck
