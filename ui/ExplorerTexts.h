// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// The file dialog's detail columns as Chinese Windows' Explorer words them,
// whatever the system's locale.

// The type of a file by its extension: the registered name of a few common
// kinds ("文本文档"), otherwise the extension in capitals and "文件" ("05 文件"
// for XY~0234.05, "3 文件" for XY-07.3), "文件" for a name without one, and
// "文件夹" for a folder.
QString ExplorerTypeName(const QString& fileName, bool folder);

// A size with three significant digits, cut rather than rounded, as Windows
// words sizes: "12 字节", "1.50 KB", "11.4 MB", "120 GB".
QString ExplorerSizeText(qint64 bytes);
