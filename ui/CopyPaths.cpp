// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CopyPaths.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QUrl>

#include <algorithm>
#include <utility>

#include "ui/FileListModel.h"

// Turns the list's selection into row numbers, and row numbers into clipboard data. SelectedRows
// sorts the selection's ranges and merges them into one ascending list without duplicates;
// PathsForClipboard walks the rows it is given in their own order and builds the plain text and
// the URI list side by side. Neither checks a row against the model, so the rows must still exist
// there.
std::vector<int> SelectedRows(const QItemSelectionModel& selection) {
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : selection.selection()) {
        if (range.isValid()) {
            ranges.emplace_back(range.top(), range.bottom());
        }
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<int> rows;
    for (const auto& [top, bottom] : ranges) {
        // Ranges may overlap, so each starts past the last row taken: after 2 to 5, a range 4 to 7
        // adds only 6 and 7.
        for (int row = rows.empty() ? top : std::max(top, rows.back() + 1); row <= bottom; ++row) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::unique_ptr<QMimeData> PathsForClipboard(const FileListModel& items,
                                             const std::vector<int>& rows) {
    QString text;
    QByteArray uris;
    for (const int row : rows) {
        text += items.Caption(row);
        text += QLatin1Char('\n');
        const std::string& bytes = items.CaptionBytes(row);
#ifdef _WIN32
        uris += QUrl::fromLocalFile(
                    QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())))
                    .toEncoded();
#else
        // The bytes percent-encoded, as a drop carries a name that is not UTF-8.
        uris +=
            "file://" +
            QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toPercentEncoding("/");
#endif
        // The text/uri-list format ends each line with CR LF, on every platform.
        uris += "\r\n";
    }
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    data->setData(QStringLiteral("text/uri-list"), uris);
    return data;
}
