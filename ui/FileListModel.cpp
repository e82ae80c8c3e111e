// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileListModel.h"

#include <QDir>

#include <algorithm>
#include <utility>

#include "ui/ImageList.h"
#include "ui/PathCaption.h"

FileListModel::FileListModel(const TImageList& images, QString header, QObject* parent)
    : QAbstractListModel(parent), images_(images), header_(std::move(header)) {}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count() || index.column() != 0) {
        return {};
    }
    const Entry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return Caption(index.row());
        case Qt::ToolTipRole: {
            // The whole path, however the list had to shorten it.
            QString tip = Caption(index.row());
            if (!IsUtf8(entry.path)) {
                tip += QLatin1Char('\n') + NotUtf8Mark() +
                       QStringLiteral("：名字不是 UTF-8，按 GBK 显示");
            }
            return entry.note.isEmpty() ? tip : tip + QLatin1Char('\n') + entry.note;
        }
        case Qt::DecorationRole:
            // The state image's place stays reserved when there is no status.
            return images_.Image(entry.state);
        default:
            return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return header_;
    }
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QString FileListModel::Caption(int row) const {
    return PathCaption(entries_[static_cast<std::size_t>(row)].path);
}

void FileListModel::SetCaption(int row, const QString& caption) {
    SetCaptionBytes(row, caption.toUtf8().toStdString());
}

void FileListModel::SetCaptionBytes(int row, std::string caption) {
    entries_[static_cast<std::size_t>(row)].path = std::move(caption);
    Changed(row);
}

void FileListModel::SetNote(int row, QString note) {
    entries_[static_cast<std::size_t>(row)].note = std::move(note);
    Changed(row);
}

void FileListModel::SetStateIndex(int row, int state) {
    entries_[static_cast<std::size_t>(row)].state = state;
    Changed(row);
}

void FileListModel::Exchange(int a, int b) {
    if (a == b) {
        return;
    }
    std::swap(entries_[static_cast<std::size_t>(a)], entries_[static_cast<std::size_t>(b)]);
    Changed(a);
    Changed(b);
}

void FileListModel::Append(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    const int first = Count();
    beginInsertRows({}, first, first + static_cast<int>(paths.size()) - 1);
    entries_.reserve(entries_.size() + static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        entries_.push_back({QDir::toNativeSeparators(path).toUtf8().toStdString(), -1, {}});
    }
    endInsertRows();
}

void FileListModel::AppendBytes(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    const int first = Count();
    beginInsertRows({}, first, first + static_cast<int>(paths.size()) - 1);
    entries_.reserve(entries_.size() + paths.size());
    for (const std::string& path : paths) {
#ifdef _WIN32
        std::string native = path;
        std::replace(native.begin(), native.end(), '/', '\\');
        entries_.push_back({std::move(native), -1, {}});
#else
        entries_.push_back({path, -1, {}});
#endif
    }
    endInsertRows();
}

void FileListModel::RemoveRows(const std::vector<int>& ascendingRows) {
    if (ascendingRows.empty()) {
        return;
    }
    const int first = ascendingRows.front();
    const int last = ascendingRows.back();
    if (last - first + 1 == static_cast<int>(ascendingRows.size())) {
        beginRemoveRows({}, first, last);
        entries_.erase(entries_.begin() + first, entries_.begin() + last + 1);
        endRemoveRows();
    } else {
        emit layoutAboutToBeChanged();
        // Each kept entry moves once, to its new row.
        auto removed = ascendingRows.begin();
        auto kept = entries_.begin() + first;
        for (auto at = kept; at != entries_.end(); ++at) {
            if (removed != ascendingRows.end() && at - entries_.begin() == *removed) {
                ++removed;
            } else {
                *kept++ = std::move(*at);
            }
        }
        entries_.erase(kept, entries_.end());
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from) {
            const auto above =
                std::lower_bound(ascendingRows.begin(), ascendingRows.end(), index.row());
            const bool gone = above != ascendingRows.end() && *above == index.row();
            to.append(
                gone ? QModelIndex()
                     : createIndex(index.row() - static_cast<int>(above - ascendingRows.begin()),
                                   index.column()));
        }
        changePersistentIndexList(from, to);
        emit layoutChanged();
    }
    if (entries_.empty()) {
        std::vector<Entry>().swap(entries_);  // as after Clear, the memory goes back
    }
}

void FileListModel::Clear() {
    beginResetModel();
    std::vector<Entry>().swap(entries_);
    endResetModel();
}

void FileListModel::BeginChanges() {
    ++batchDepth_;
}

void FileListModel::EndChanges() {
    if (--batchDepth_ > 0) {
        return;
    }
    if (dirtyFirst_ >= 0) {
        const int first = dirtyFirst_;
        const int last = std::min(dirtyLast_, Count() - 1);
        dirtyFirst_ = dirtyLast_ = -1;
        if (first <= last) {
            emit dataChanged(index(first), index(last));
        }
    }
}

void FileListModel::Changed(int row) {
    if (batchDepth_ > 0) {
        dirtyFirst_ = dirtyFirst_ < 0 ? row : std::min(dirtyFirst_, row);
        dirtyLast_ = std::max(dirtyLast_, row);
        return;
    }
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}
