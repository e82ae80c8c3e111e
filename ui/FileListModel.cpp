// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileListModel.h"

#include <QDir>

#include <algorithm>
#include <iterator>
#include <utility>

#include "report/PackedReport.h"
#include "ui/FailureNote.h"
#include "ui/ImageList.h"
#include "ui/PathCaption.h"
#include "ui/words/WindowWords.h"

namespace {

// A column of notes or reports stays empty until an entry gets one: most
// lists (a drop of a million paths) never do, and the column then costs
// nothing. Once used, it has a place for every entry.
template <class T>
void GrowUsed(std::vector<T>& column, std::size_t entries) {
    // Places added here are value-initialised, so new entries start without a note or report.
    if (!column.empty()) {
        column.resize(entries);
    }
}

template <class T>
void EraseUsed(std::vector<T>& column, int first, int last) {
    if (!column.empty()) {
        // Both rows are included while erase stops before its end, hence the + 1: rows 2 to 4
        // erase three elements.
        column.erase(column.begin() + first, column.begin() + last + 1);
    }
}

}  // namespace

// The entries are held as parallel columns indexed by row: paths_ and states_ have a place for
// each entry, notes_ and reports_ either that or nothing at all. Whatever adds, moves or removes
// rows must do the same to all four, and must test the last two for emptiness before indexing
// them.
FileListModel::FileListModel(const TImageList& images, QString header, QObject* parent)
    : QAbstractListModel(parent), images_(images), header_(std::move(header)) {}

int FileListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is an entry, and entries have no children.
    return parent.isValid() ? 0 : Count();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count() || index.column() != 0) {
        return {};
    }
    // The row's parts, whichever role is asked for.
    const struct {
        const std::string& path;
        QString note;
        int state;
    } entry{CaptionBytes(index.row()), Note(index.row()), StateIndex(index.row())};
    switch (role) {
        case Qt::DisplayRole:
            return Caption(index.row());
        case Qt::ToolTipRole: {
            // The whole path, however the list had to shorten it.
            QString tip = Caption(index.row());
            if (!IsUtf8(entry.path)) {
                tip += QLatin1Char('\n') + NotUtf8Mark() + words::NotUtf8Explanation();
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
    return PathCaption(paths_[static_cast<std::size_t>(row)]);
}

void FileListModel::SetCaption(int row, const QString& caption) {
    SetCaptionBytes(row, caption.toUtf8().toStdString());
}

std::string FileListModel::SetCaptionBytes(int row, std::string caption) {
    // A kept report is packed beside the caption: it is packed again beside
    // the new one.
    const std::optional<datacheck::FileReport> report = Report(row);
    const bool noted = ReportNoted(row);
    // The report had to be read before this swap, because unpacking it uses the row's current
    // caption. The swap also leaves the old bytes in `caption`, which is what the caller gets
    // back.
    std::swap(paths_[static_cast<std::size_t>(row)], caption);
    if (report) {
        KeepReport(row, *report, noted);
    }
    Changed(row);
    return caption;
}

// A note of the entry's own comes first; failing that, the words are made afresh from a report
// flagged as noted, so that a failed file needs no stored text.
QString FileListModel::Note(int row) const {
    if (!notes_.empty() && NoteOf(row) != nullptr) {
        return NoteStore::Text(NoteOf(row));
    }
    if (ReportNoted(row)) {
        return FailureNote(*Report(row));
    }
    return {};
}

bool FileListModel::HasNote(int row) const {
    return (!notes_.empty() && NoteOf(row) != nullptr) || ReportNoted(row);
}

void FileListModel::SetNote(int row, QString note) {
    const bool noted = ReportNoted(row);
    // This matters for an empty note too: with the flag left on, Note would fall back to the
    // report's words.
    if (noted) {
        // The note given replaces the one the report gave.
        KeepReport(row, *Report(row), false);
    }
    if (notes_.empty()) {
        if (note.isEmpty()) {
            // Nothing is stored in this case, but the report's words have just gone from the
            // tooltip, so the views are told.
            if (noted) {
                Changed(row);
            }
            return;  // no entry has a note to drop
        }
        notes_.resize(paths_.size());
    }
    NoteStore::Note& held = notes_[static_cast<std::size_t>(row)];
    // The old note is dropped while `held` still refers to it, and Compact is given the column
    // only once the new note is in place.
    noteStore_.Drop(held);
    held = noteStore_.Keep(note);
    noteStore_.Compact(notes_);
    Changed(row);
}

void FileListModel::SetStateIndex(int row, int state) {
    // A state is kept in eight bits, so it must lie between -128 and 127. Negative means no
    // status; new rows start at -1.
    states_[static_cast<std::size_t>(row)] = static_cast<std::int8_t>(state);
    if (state < 0) {
        DropReport(row);  // unchecked: no verdict to report
    }
    Changed(row);
}

namespace {

// The first byte of a kept report: whether the entry's note is the report's
// FailureNote. The packed report follows.
constexpr char kReportOnly = 0;
constexpr char kReportNoted = 1;

}  // namespace

std::optional<datacheck::FileReport> FileListModel::Report(int row) const {
    if (reports_.empty()) {
        return std::nullopt;
    }
    const std::string_view kept = RecordStore::Bytes(reports_[static_cast<std::size_t>(row)]);
    if (kept.empty()) {
        return std::nullopt;
    }
    datacheck::FileReport report;
    // The 1 steps over the flag byte that KeepReport put in front. The caption passed must be the
    // one the report was packed beside.
    datacheck::report::ReadPackedReport(kept, 1, CaptionBytes(row), report);
    return report;
}

// Keeps the report with its flag off, so it serves Report but adds nothing to the tooltip.
void FileListModel::SetReport(int row, datacheck::FileReport report) {
    KeepReport(row, report, false);
}

// The entry's own note is dropped first, since Note would prefer it to the report's. A report that
// passed is kept unflagged, so HasNote answers false for it instead of promising a note that turns
// out empty.
void FileListModel::SetNotedReport(int row, datacheck::FileReport report) {
    if (!notes_.empty() && NoteOf(row) != nullptr) {
        NoteStore::Note& held = notes_[static_cast<std::size_t>(row)];
        noteStore_.Drop(held);
        held = nullptr;
    }
    KeepReport(row, report, !report.passed);
    Changed(row);
}

// Packs the flag byte and then the report, relative to the row's caption, so paths_ must already
// hold the caption it will be read with. The first report kept gives the column a place for every
// entry.
void FileListModel::KeepReport(int row, const datacheck::FileReport& report, bool noted) {
    if (reports_.empty()) {
        reports_.resize(paths_.size());
    }
    std::string packed(1, noted ? kReportNoted : kReportOnly);
    datacheck::report::AppendPackedReport(packed, report, CaptionBytes(row));
    RecordStore::Record& held = reports_[static_cast<std::size_t>(row)];
    reportStore_.Drop(held);
    held = reportStore_.Keep(packed);
    reportStore_.Compact(reports_);
}

// Reads only the flag byte, so HasNote can answer without unpacking a report.
bool FileListModel::ReportNoted(int row) const {
    if (reports_.empty()) {
        return false;
    }
    const std::string_view kept = RecordStore::Bytes(reports_[static_cast<std::size_t>(row)]);
    return !kept.empty() && kept.front() == kReportNoted;
}

void FileListModel::DropReport(int row) {
    if (!reports_.empty()) {
        RecordStore::Record& held = reports_[static_cast<std::size_t>(row)];
        reportStore_.Drop(held);
        // The place stays, marked as without a report, so that the column keeps its length.
        held = nullptr;
    }
}

// Swaps what the columns hold and leaves both stores alone. A report moves together with the
// caption it was packed beside, so it needs no packing again.
void FileListModel::Exchange(int a, int b) {
    if (a == b) {
        return;
    }
    const auto first = static_cast<std::size_t>(a);
    const auto second = static_cast<std::size_t>(b);
    std::swap(paths_[first], paths_[second]);
    std::swap(states_[first], states_[second]);
    if (!notes_.empty()) {
        std::swap(notes_[first], notes_[second]);
    }
    if (!reports_.empty()) {
        std::swap(reports_[first], reports_[second]);
    }
    Changed(a);
    Changed(b);
}

void FileListModel::Append(const QStringList& paths) {
    // Growing paths_ may move its strings while someone reads them in place, so rows must not be
    // added or removed while the captions are lent. Q_ASSERT tests this in debug builds only.
    Q_ASSERT(!captionsLent_);
    if (paths.isEmpty()) {
        return;
    }
    const int first = Count();
    // Called before any column changes, with the last new row and not one past it: three paths
    // after five entries are rows 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(paths.size()) - 1);
    paths_.reserve(paths_.size() + static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        paths_.push_back(QDir::toNativeSeparators(path).toUtf8().toStdString());
    }
    // Every column must have its new places before endInsertRows, as a view may ask for the new
    // rows from then on.
    states_.resize(paths_.size(), -1);
    GrowUsed(notes_, paths_.size());
    GrowUsed(reports_, paths_.size());
    endInsertRows();
}

// Takes the paths as bytes, so that a name that is not valid UTF-8 stays exact, where a trip
// through QString could alter it.
void FileListModel::AppendBytes(std::vector<std::string> paths) {
    Q_ASSERT(!captionsLent_);
    if (paths.empty()) {
        return;
    }
    const int first = Count();
    beginInsertRows({}, first, first + static_cast<int>(paths.size()) - 1);
#ifdef _WIN32
    for (std::string& path : paths) {
        // Replacing single bytes cannot damage UTF-8 text, whose multi-byte characters contain no
        // ASCII bytes.
        std::replace(path.begin(), path.end(), '/', '\\');
    }
#endif
    if (paths_.empty()) {
        paths_ = std::move(paths);  // the strings and their array as they are
    } else {
        paths_.insert(paths_.end(), std::make_move_iterator(paths.begin()),
                      std::make_move_iterator(paths.end()));
    }
    states_.resize(paths_.size(), -1);
    GrowUsed(notes_, paths_.size());
    GrowUsed(reports_, paths_.size());
    endInsertRows();
}

namespace {

// Moves every element not in ascendingRows (which holds at least the first
// of them) to its new place, each once, and drops the rest.
template <class T>
void KeepOthers(std::vector<T>& elements, const std::vector<int>& ascendingRows) {
    // With rows 1 and 3 of a b c d e, c moves to place 1 and e to place 2, and the tail from place
    // 3 is erased. The walk starts at a removed element, so `kept` stays behind `at` and nothing
    // is moved onto itself.
    auto removed = ascendingRows.begin();
    auto kept = elements.begin() + ascendingRows.front();
    for (auto at = kept; at != elements.end(); ++at) {
        if (removed != ascendingRows.end() && at - elements.begin() == *removed) {
            ++removed;
        } else {
            *kept++ = std::move(*at);
        }
    }
    elements.erase(kept, elements.end());
}

template <class T>
void Release(std::vector<T>& elements) {
    // Swapping with an empty vector frees the memory, which clear() would keep as capacity.
    std::vector<T>().swap(elements);
}

}  // namespace

// The rows must be valid, ascending and free of duplicates: the test for one block, KeepOthers and
// the binary search all rely on it. One block is told to the views as a removal, scattered rows as
// a single layout change in place of a signal for each gap.
void FileListModel::RemoveRows(const std::vector<int>& ascendingRows) {
    Q_ASSERT(!captionsLent_);
    if (ascendingRows.empty()) {
        return;
    }
    const int first = ascendingRows.front();
    const int last = ascendingRows.back();
    // Notes and reports are dropped from their stores first, while the rows still point at the
    // right places in the columns.
    if (!notes_.empty()) {
        for (const int row : ascendingRows) {
            noteStore_.Drop(notes_[static_cast<std::size_t>(row)]);
        }
    }
    if (!reports_.empty()) {
        for (const int row : ascendingRows) {
            reportStore_.Drop(reports_[static_cast<std::size_t>(row)]);
        }
    }
    // The rows form one block when their span equals their count: 4, 5, 6 span three and are
    // three, while 4 and 6 span three but are two.
    if (last - first + 1 == static_cast<int>(ascendingRows.size())) {
        beginRemoveRows({}, first, last);
        paths_.erase(paths_.begin() + first, paths_.begin() + last + 1);
        states_.erase(states_.begin() + first, states_.begin() + last + 1);
        EraseUsed(notes_, first, last);
        EraseUsed(reports_, first, last);
        endRemoveRows();
    } else {
        emit layoutAboutToBeChanged();
        KeepOthers(paths_, ascendingRows);
        KeepOthers(states_, ascendingRows);
        if (!notes_.empty()) {
            KeepOthers(notes_, ascendingRows);
        }
        if (!reports_.empty()) {
            KeepOthers(reports_, ascendingRows);
        }
        // A layout change leaves it to the model to move persistent indexes, such as those a
        // selection holds. Without this they would point at other entries.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from) {
            // The distance to `above` is the number of removed rows before this one: with 1 and 3
            // removed, row 4 becomes row 2, while row 3 itself gets an invalid index.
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
    if (paths_.empty()) {  // as after Clear, the memory goes back
        Release(paths_);
        Release(states_);
        Release(notes_);
        Release(reports_);
        noteStore_.Clear();
        reportStore_.Clear();
    } else {
        noteStore_.Compact(notes_);
        reportStore_.Compact(reports_);
    }
}

void FileListModel::Clear() {
    Q_ASSERT(!captionsLent_);
    // A reset makes the views drop all they hold of the rows, persistent indexes included, so none
    // has to be mapped here.
    beginResetModel();
    Release(paths_);
    Release(states_);
    Release(notes_);
    Release(reports_);
    noteStore_.Clear();
    reportStore_.Clear();
    endResetModel();
}

// Batches may nest, and only the outermost EndChanges signals, so each call needs its matching
// EndChanges or the views hear of no further change.
void FileListModel::BeginChanges() {
    ++batchDepth_;
}

void FileListModel::EndChanges() {
    if (--batchDepth_ > 0) {
        return;
    }
    if (dirtyFirst_ >= 0) {
        const int first = dirtyFirst_;
        // Rows may have been removed since they were marked, so the range is cut to the list's
        // present end, and nothing is sent if none of it is left.
        const int last = std::min(dirtyLast_, Count() - 1);
        // Cleared before the signal, so that a slot making changes of its own starts from an empty
        // range.
        dirtyFirst_ = dirtyLast_ = -1;
        if (first <= last) {
            emit dataChanged(index(first), index(last));
        }
    }
}

void FileListModel::Changed(int row) {
    if (batchDepth_ > 0) {
        // A batch keeps one range, not a set of rows: changes to rows 3 and 90 are signalled as 3
        // to 90. A first row of -1 means nothing has changed yet.
        dirtyFirst_ = dirtyFirst_ < 0 ? row : std::min(dirtyFirst_, row);
        dirtyLast_ = std::max(dirtyLast_, row);
        return;
    }
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}
