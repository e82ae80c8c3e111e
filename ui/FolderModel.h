// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

#include "ui/FolderListing.h"

// The file dialog's rows: one folder's entries as one read gave them, with the
// columns name, size, type and date modified, optionally cut down to the files
// that match name patterns ("*.05"); folders always show.
class FolderModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kName, kSize, kType, kModified, kColumns };

    explicit FolderModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces every row in one reset.
    void SetEntries(std::vector<FolderEntry> entries);
    // Wildcard patterns, blank-separated; empty for every file.
    void SetNameFilter(const QString& patterns);

    const FolderEntry& Entry(int row) const { return entries_[Source(row)]; }
    // The row of the entry with this name, or -1.
    int RowOf(const QString& name) const;

private:
    std::size_t Source(int row) const {
        return filtered_ ? shown_[static_cast<std::size_t>(row)] : static_cast<std::size_t>(row);
    }
    void Refilter();

    std::vector<FolderEntry> entries_;
    std::vector<std::size_t> shown_;  // with a filter: the entries shown
    bool filtered_ = false;
    std::vector<QRegularExpression> patterns_;
    QIcon folderIcon_;
    QIcon fileIcon_;
};
