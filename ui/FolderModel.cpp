// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FolderModel.h"

#include <QApplication>
#include <QLocale>
#include <QStyle>

#include "ui/words/WindowWords.h"

// Serves one folder's entries to a view as a flat table. Without a filter, rows index entries_
// directly; with one, they go through shown_, which holds indexes into entries_. Both setters
// rebuild shown_ in Refilter inside a model reset, so a filter stays in force when the entries are
// replaced. The icons come from the application's style once, at construction, so a QApplication
// must exist by then.
FolderModel::FolderModel(QObject* parent)
    : QAbstractTableModel(parent),
      folderIcon_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      fileIcon_(QApplication::style()->standardIcon(QStyle::SP_FileIcon)) {}

int FolderModel::rowCount(const QModelIndex& parent) const {
    // Only the root has rows: a cell that reported some would turn the table into a tree.
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(filtered_ ? shown_.size() : entries_.size());
}

int FolderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant FolderModel::data(const QModelIndex& index, int role) const {
    // Checked first because Entry indexes its vectors without a bounds check.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const FolderEntry& entry = Entry(index.row());
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case kName:
                    return entry.name;
                case kSize:
                    return entry.sizeText;
                case kType:
                    return entry.typeText;
                // The date column, formatted for Chinese whatever the system's locale; the QLocale
                // is static, so it is built once rather than for each cell painted.
                default: {
                    static const QLocale chinese(QLocale::Chinese, QLocale::China);
                    return chinese.toString(entry.modified, QLocale::ShortFormat);
                }
            }
        case Qt::DecorationRole:
            if (index.column() == kName) {
                return entry.folder ? folderIcon_ : fileIcon_;
            }
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() == kSize) {
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            return {};
        default:
            return {};
    }
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case kName:
            return words::NameColumn();
        case kSize:
            return words::SizeColumn();
        case kType:
            return words::TypeColumn();
        case kModified:
            return words::ModifiedColumn();
        default:
            return {};
    }
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void FolderModel::SetEntries(std::vector<FolderEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    // Must follow the assignment, as the old shown_ holds positions in the replaced entries.
    Refilter();
    endResetModel();
}

void FolderModel::SetNameFilter(const QString& patterns) {
    beginResetModel();
    patterns_.clear();
    // Names are matched as the file system compares them.
#ifdef Q_OS_WIN
    const auto letterCase = QRegularExpression::CaseInsensitiveOption;
#else
    const auto letterCase = QRegularExpression::NoPatternOption;
#endif
    // "*.05 *.06" gives two patterns; blanks alone give none, which switches the filter off. The
    // expression is anchored at both ends, so "*.05" takes "a.05" but not "a.050".
    for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        patterns_.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                               letterCase);
    }
    Refilter();
    endResetModel();
}

void FolderModel::Refilter() {
    shown_.clear();
    filtered_ = !patterns_.empty();
    if (!filtered_) {
        return;
    }
    // Walked in order, so the rows shown keep the order of entries_.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const FolderEntry& entry = entries_[i];
        bool shown = entry.folder;
        for (const QRegularExpression& pattern : patterns_) {
            // One matching pattern is enough; once shown is true, the remaining patterns are not
            // run.
            shown = shown || pattern.match(entry.name).hasMatch();
        }
        if (shown) {
            shown_.push_back(i);
        }
    }
}

// Searches only the rows shown, comparing letter case exactly, so a file the filter hides gives
// -1.
int FolderModel::RowOf(const QString& name) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (Entry(row).name == name) {
            return row;
        }
    }
    return -1;
}
