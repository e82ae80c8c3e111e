// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string_view>

// What a path's exact bytes show as in the window. A name need not be UTF-8 on
// Linux: copies from Chinese Windows keep their GBK bytes. Each path component
// that is not valid UTF-8 is shown decoded as GB18030 behind the mark
// NotUtf8Mark(), so that it reads as Chinese but is never taken for a UTF-8
// name of the same letters; bytes that are not GB18030 either show as U+FFFD.
QString PathCaption(std::string_view bytes);

// words::NotUtf8Mark(), put before each component shown from GB18030.
const QString& NotUtf8Mark();

// Whether the bytes are valid UTF-8.
bool IsUtf8(std::string_view bytes);
