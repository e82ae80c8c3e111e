// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PathElision.h"

#include <algorithm>

// Fits a path into a pixel width by measuring the name first and leaving the folder part what
// remains. Both '/' and '\' count as separators.
QString ElidePathInMiddle(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) {
        return path;
    }
    const qsizetype split =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString ellipsis(QChar(0x2026));
    const QString name = split < 0 ? path : path.mid(split);  // with its separator
    const int room = width - metrics.horizontalAdvance(name);
    // With 300 pixels and a name of 120, the folder gets 180. Without a folder, or with less room
    // than an ellipsis needs, the name stands alone behind one.
    if (split <= 0 || room < metrics.horizontalAdvance(ellipsis)) {
        const QString shortName = ellipsis + name;
        return metrics.horizontalAdvance(shortName) <= width
                   ? shortName
                   : metrics.elidedText(shortName, Qt::ElideMiddle, width);
    }
    const QString folder = metrics.elidedText(path.left(split), Qt::ElideMiddle, room);
    return (folder.isEmpty() ? ellipsis : folder) + name;
}
