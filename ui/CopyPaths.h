// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMimeData>

#include <memory>
#include <vector>

class FileListModel;
class QItemSelectionModel;

// The selected rows, ascending, from the selection's ranges (testing each row
// against every range would make a scattered selection quadratic).
std::vector<int> SelectedRows(const QItemSelectionModel& selection);

// What Ctrl+C in the list puts on the clipboard for these rows: the paths
// one a line, in the list's order, as the list shows them; and the same as
// file URLs that carry each path's exact bytes, for a file manager or a drop
// back into the window.
std::unique_ptr<QMimeData> PathsForClipboard(const FileListModel& items,
                                             const std::vector<int>& rows);
