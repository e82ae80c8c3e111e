// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// The file dialog's detail columns as Chinese Windows' Explorer words them,
// whatever the system's locale.

// The type of a file by its extension: the registered name of a few common
// kinds (words::RegisteredType), otherwise the extension in capitals with the
// word for a file (words::FileTypeOfExtension("05") for XY~0234.05, of "3" for
// XY-07.3), the word alone for a name without one, and words::FolderType()
// for a folder.
QString ExplorerTypeName(const QString& fileName, bool folder);

// A size with three significant digits, cut rather than rounded, as Windows
// words sizes: words::ByteCount(12), "1.50 KB", "11.4 MB", "120 GB".
QString ExplorerSizeText(qint64 bytes);
