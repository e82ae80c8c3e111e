#pragma once

#include <QString>

#include <string>

// The exact bytes of a local path that Qt handed over as text. Qt decodes file
// names as UTF-8 and turns bytes that are not UTF-8 (GBK names on Linux) into
// U+FFFD, so such a path names no file; each part of it that holds U+FFFD is
// looked up among its folder's entries, and the one entry whose name reads the
// same gives its bytes. A part that matches no entry, or several, stays as
// Qt's text gave it.
std::string LocalPathBytes(const QString& path);
