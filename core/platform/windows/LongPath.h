// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace datacheck {

// The form in which a path reaches the wide-character file API. Win32 refuses
// paths of MAX_PATH characters and more unless they carry the "\\?\" prefix,
// which also turns off its usual processing ("/" as a separator, "." and "..",
// trailing dots and blanks). A long path is therefore first made full the
// usual way, then prefixed; shorter paths pass unchanged.
std::wstring ExtendedLengthPath(std::wstring path);

}  // namespace datacheck
