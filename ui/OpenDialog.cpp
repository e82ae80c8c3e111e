// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/OpenDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>
#include <limits>
#include <thread>
#include <utility>

#include "ui/FolderModel.h"
#include "ui/ScreenPlacement.h"
#include "ui/UiScale.h"
#include "ui/words/WindowWords.h"

namespace {

// Up to this many chosen files are written into the name box, each between
// quotes; a larger choice is only counted there; laying out a line of
// 100,000 names would keep the window from answering.
constexpr int kNamesInBox = 200;

// Candidates for a column's width: the longest texts, counting a character
// outside Latin-1 (Chinese) as two.
template <class TextOf>
std::vector<QString> WidestCandidates(int rows, TextOf textOf, std::size_t count) {
    std::vector<std::pair<int, int>> weights;  // weight, row
    weights.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const QString& text = textOf(row);
        int weight = 0;
        for (const QChar c : text) {
            weight += c.unicode() < 0x100 ? 1 : 2;
        }
        weights.emplace_back(weight, row);
    }
    const std::size_t kept = std::min(count, weights.size());
    std::partial_sort(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(kept),
                      weights.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<QString> texts;
    for (std::size_t i = 0; i < kept; ++i) {
        texts.push_back(textOf(weights[i].second));
    }
    return texts;
}

// True when QDir::cleanPath would leave `path` as it is (but for its separators'
// form): no "." or ".." part, no doubled separator but a Windows share's two
// leading ones, no closing separator. A quick look at each of many chosen files
// that spares most of them a cleaned copy; "no" only means "clean it".
bool LooksClean(QStringView path) {
#ifdef Q_OS_WIN
    const auto separator = [](QChar c) { return c == u'/' || c == u'\\'; };
    const qsizetype start = path.size() > 1 && separator(path[0]) && separator(path[1]) ? 1 : 0;
#else
    const auto separator = [](QChar c) { return c == u'/'; };
    const qsizetype start = 0;
#endif
    if (path.isEmpty() || separator(path.back())) {
        return false;
    }
    qsizetype partBegin = 0;
    for (qsizetype i = start; i <= path.size(); ++i) {
        if (i < path.size() && !separator(path[i])) {
            continue;
        }
        const QStringView part = path.sliced(partBegin, i - partBegin);
        if ((part.isEmpty() && i > 0) || part == u"." || part == u"..") {
            return false;
        }
        partBegin = i + 1;
    }
    return true;
}

}  // namespace

// What a reading thread and the dialog share: the thread reads `cancelled`
// only; `dialog` is looked at on the window's thread, where the listing is
// handed over through the application's queue.
struct FileDialogWidget::Reading {
    std::atomic<bool> cancelled{false};
    QPointer<FileDialogWidget> dialog;  // touched on the window's thread only
};

FileDialogWidget::FileDialogWidget(QWidget* parent) : QDialog(parent) {
    setWindowTitle(words::OpenTitle());
    setSizeGripEnabled(true);
    resize(Scaled(620), Scaled(400));
    folder_ = QDir::currentPath();

    auto* lookIn = new QLabel(words::LookInLabel(), this);
    folderEdit_ = new QLineEdit(this);
    folderEdit_->setObjectName(QStringLiteral("lookInEdit"));
    lookIn->setBuddy(folderEdit_);
    upButton_ = new QToolButton(this);
    upButton_->setObjectName(QStringLiteral("toParentButton"));
    upButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    upButton_->setToolTip(words::UpOneLevelTip());
    upButton_->setAutoRaise(true);

    model_ = new FolderModel(this);
    view_ = new QTreeView(this);
    view_->setObjectName(QStringLiteral("treeView"));
    view_->setModel(model_);
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setTextElideMode(Qt::ElideMiddle);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionsClickable(false);
    view_->installEventFilter(this);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusLabel"));

    auto* nameLabel = new QLabel(words::FileNameLabel(), this);
    nameLabel->setObjectName(QStringLiteral("fileNameLabel"));
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("fileNameEdit"));
    // Many chosen names must not be cut to the box's default 32,767 characters.
    nameEdit_->setMaxLength(std::numeric_limits<int>::max());
    nameLabel->setBuddy(nameEdit_);

    auto* box = new QDialogButtonBox(Qt::Vertical, this);
    box->setObjectName(QStringLiteral("buttonBox"));
    openButton_ = box->addButton(QDialogButtonBox::Open);
    openButton_->setText(words::OpenButton());
    openButton_->setDefault(true);
    box->addButton(QDialogButtonBox::Cancel)->setText(words::CancelButton());
    connect(box, &QDialogButtonBox::accepted, this, &FileDialogWidget::accept);
    connect(box, &QDialogButtonBox::rejected, this, &FileDialogWidget::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lookIn, 0, 0);
    grid->addWidget(folderEdit_, 0, 1);
    grid->addWidget(upButton_, 0, 2);
    grid->addWidget(view_, 1, 0, 1, 3);
    grid->addWidget(status_, 2, 0, 1, 3);
    grid->addWidget(nameLabel, 3, 0);
    grid->addWidget(nameEdit_, 3, 1);
    grid->addWidget(box, 3, 2, 2, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    folderEdit_->setText(QDir::toNativeSeparators(folder_));
    folderEdit_->installEventFilter(this);
    connect(upButton_, &QToolButton::clicked, this, &FileDialogWidget::GoUp);
    connect(view_, &QTreeView::doubleClicked, this, [this] { OpenCurrent(); });
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileDialogWidget::SelectionChanged);
    // Open stays clickable for a typed name of no file as for chosen ones.
    connect(nameEdit_, &QLineEdit::textChanged, this, &FileDialogWidget::KeepOpenEnabled);
    openButton_->installEventFilter(this);
    KeepOpenEnabled();
    nameEdit_->setFocus(Qt::OtherFocusReason);
}

FileDialogWidget::~FileDialogWidget() {
    if (reading_) {
        reading_->cancelled = true;
    }
}

void FileDialogWidget::setDirectory(const QString& folder) {
    folder_ = QDir(folder).absolutePath();
    folderEdit_->setText(QDir::toNativeSeparators(folder_));
    listed_ = false;
    if (reading_) {
        reading_->cancelled = true;
        reading_.reset();
    }
    if (isVisible()) {
        StartReading();
    }
}

void FileDialogWidget::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!listed_ && !reading_) {
        StartReading();
    }
}

void FileDialogWidget::StartReading() {
    model_->SetEntries({});
    selectionText_.clear();
    status_->setText(words::ReadingFolder());
    auto reading = std::make_shared<Reading>();
    reading->dialog = this;
    reading_ = reading;
    // One read of the folder, off the window's thread; the result comes back
    // through the application's queue, to a dialog that may be gone by then.
    std::thread([reading, folder = folder_] {
        auto entries =
            std::make_shared<std::vector<FolderEntry>>(ReadFolder(folder, reading->cancelled));
        if (reading->cancelled) {
            return;
        }
        QMetaObject::invokeMethod(
            qApp,
            [reading, entries] {
                if (reading->dialog && !reading->cancelled) {
                    reading->dialog->TakeListing(std::move(*entries));
                }
            },
            Qt::QueuedConnection);
    }).detach();
}

void FileDialogWidget::TakeListing(std::vector<FolderEntry> entries) {
    reading_.reset();
    listed_ = true;
    const QString keptName = nameEdit_->text();
    model_->SetEntries(std::move(entries));
    status_->setText(words::ItemCount(model_->rowCount()));
    FitColumns();
    if (!proposed_.isEmpty()) {
        const int row = model_->RowOf(proposed_);
        if (row >= 0) {
            const QModelIndex index = model_->index(row, 0);
            view_->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view_->scrollTo(index, QAbstractItemView::PositionAtCenter);
            // Choosing the row wrote the name anew; it stays selected, so
            // that what the user types or pastes replaces it.
            nameEdit_->selectAll();
        }
        proposed_.clear();
    }
    if (nameEdit_->text() != keptName && !keptName.isEmpty()) {
        nameEdit_->setText(keptName);  // what the user typed meanwhile stays
    }
}

// Each column as wide as its widest text, measured on the few longest texts
// rather than on every row of a large folder.
void FileDialogWidget::FitColumns() {
    const int rows = model_->rowCount();
    const QFontMetrics metrics(view_->font());
    const int margins =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1);
    QHeaderView* head = view_->header();
    for (int column = 0; column < FolderModel::kColumns; ++column) {
        std::vector<QString> texts;
        if (column == FolderModel::kModified) {
            for (int row = 0; row < std::min(rows, 64); ++row) {
                texts.push_back(model_->index(row, column).data().toString());
            }
        } else {
            texts = WidestCandidates(
                rows,
                [&](int row) -> const QString& {
                    const FolderEntry& entry = model_->Entry(row);
                    return column == FolderModel::kName   ? entry.name
                           : column == FolderModel::kSize ? entry.sizeText
                                                          : entry.typeText;
                },
                64);
        }
        int width = metrics.horizontalAdvance(
            model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        for (const QString& text : texts) {
            width = std::max(width, metrics.horizontalAdvance(text));
        }
        width += margins + (column == FolderModel::kName ? view_->iconSize().width() + margins : 0);
        // The style draws a little more around a cell than its text margins;
        // what the view itself asks for, over the rows it would look at,
        // counts as well.
        const QAbstractItemView* cells = view_;  // where the hint is public
        width = std::max(width + Scaled(16), cells->sizeHintForColumn(column));
        head->resizeSection(column, std::max(width, head->minimumSectionSize()));
    }
}

void FileDialogWidget::selectFile(const QString& name) {
    proposed_ = name;
    nameEdit_->setText(name);
    // Selected, so that what the user types or pastes replaces the proposal
    // instead of being appended to it.
    nameEdit_->selectAll();
}

void FileDialogWidget::setNameFilter(const QString& patterns) {
    filters_ = QStringList{patterns};
    model_->SetNameFilter(patterns);
    status_->setText(words::ItemCount(model_->rowCount()));
}

void FileDialogWidget::GoTo(const QString& folder) {
    setDirectory(folder);
    nameEdit_->clear();
}

void FileDialogWidget::GoUp() {
    QDir up(folder_);
    if (up.cdUp()) {
        GoTo(up.absolutePath());
    }
}

// Return in the list or a double-click: a folder opens, files are chosen.
void FileDialogWidget::OpenCurrent() {
    const std::vector<int> rows = SelectedRows();
    if (rows.size() == 1 && model_->Entry(rows.front()).folder) {
        GoTo(QDir(folder_).filePath(model_->Entry(rows.front()).name));
        return;
    }
    accept();
}

std::vector<int> FileDialogWidget::SelectedRows() const {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : view_->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QStringList FileDialogWidget::SelectedFiles() const {
    QStringList files;
    const std::vector<int> rows = SelectedRows();
    files.reserve(static_cast<qsizetype>(rows.size()));
    // folder_ is absolute and clean: joined with a name it is a full path.
    const QString prefix =
        folder_.endsWith(QLatin1Char('/')) ? folder_ : folder_ + QLatin1Char('/');
    for (const int row : rows) {
        const FolderEntry& entry = model_->Entry(row);
        if (!entry.folder) {
            files << prefix + entry.name;
        }
    }
    return files;
}

void FileDialogWidget::SelectionChanged() {
    QStringList names;
    int files = 0;
    for (const int row : SelectedRows()) {
        const FolderEntry& entry = model_->Entry(row);
        if (entry.folder) {
            continue;
        }
        if (++files <= kNamesInBox) {
            names << entry.name;
        }
    }
    if (files == 0) {
        nameEdit_->setPlaceholderText({});
        if (!selectionText_.isEmpty() && nameEdit_->text() == selectionText_) {
            nameEdit_->clear();  // a typed name stays, a chosen one goes
        }
        selectionText_.clear();
        KeepOpenEnabled();
        return;
    }
    if (files > kNamesInBox) {
        selectionText_.clear();
        nameEdit_->clear();
        nameEdit_->setPlaceholderText(words::FilesChosen(files));
    } else {
        selectionText_ =
            files == 1 ? names.front()
                       : QLatin1Char('"') + names.join(QStringLiteral("\" \"")) + QLatin1Char('"');
        nameEdit_->setPlaceholderText({});
        nameEdit_->setText(selectionText_);
    }
    KeepOpenEnabled();
}

void FileDialogWidget::KeepOpenEnabled() {
    if (openButton_ && !openButton_->isEnabled()) {
        const bool chosen =
            !nameEdit_->text().trimmed().isEmpty() || view_->selectionModel()->hasSelection();
        if (chosen) {
            openButton_->setEnabled(true);
        }
    }
    if (openButton_ && openButton_->isEnabled() && nameEdit_->text().trimmed().isEmpty() &&
        !view_->selectionModel()->hasSelection()) {
        openButton_->setEnabled(false);
    }
}

bool FileDialogWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == openButton_ && event->type() == QEvent::EnabledChange) {
        const bool chosen =
            !nameEdit_->text().trimmed().isEmpty() || view_->selectionModel()->hasSelection();
        if (chosen && !openButton_->isEnabled()) {
            openButton_->setEnabled(true);
        }
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == folderEdit_) {
            GoTo(QDir::fromNativeSeparators(folderEdit_->text().trimmed()));
            return true;
        }
        if (enter && watched == view_) {
            OpenCurrent();
            return true;
        }
        if (key->key() == Qt::Key_Backspace && watched == view_) {
            GoUp();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QStringList FileDialogWidget::TypedFiles() const {
    const QString text = nameEdit_->text().trimmed();
    if (text.isEmpty()) {
        return {};
    }
    QStringList names;
    if (text.contains(QLatin1Char('"'))) {
        // Several names, each between quotes: "a" "b".
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
        for (auto it = quoted.globalMatch(text); it.hasNext();) {
            names << it.next().captured(1);
        }
    } else {
        names << text;
    }
    QStringList files;
    const QDir dir(folder_);
    for (const QString& typed : names) {
        // In Qt's own form, as the dialog's other paths: "\" typed on Windows.
        const QString name = QDir::fromNativeSeparators(typed);
        files << (QFileInfo(name).isAbsolute() ? name : dir.absoluteFilePath(name));
    }
    return files;
}

void FileDialogWidget::accept() {
    const QString typed = nameEdit_->text().trimmed();
    QStringList files;
    if (!typed.isEmpty() && typed != selectionText_) {
        // A typed pattern ("*.05") filters the folder's files instead of naming one.
        if (!typed.contains(QLatin1Char('"')) &&
            typed.contains(QRegularExpression(QStringLiteral("[*?]")))) {
            setNameFilter(typed);
            nameEdit_->clear();
            return;
        }
        files = TypedFiles();
        for (const QString& file : files) {
            if (QFileInfo(file).isDir()) {
                GoTo(file);  // a typed folder opens that folder
                return;
            }
        }
    } else {
        // The chosen rows: known to be files, so nothing is asked of the disk.
        files = SelectedFiles();
    }
    if (files.isEmpty()) {
        return;
    }
    chosen_ = files;
    QDialog::accept();
}

void TOpenDialog::Prepare(FileDialogWidget& dialog) const {
    if (fileName_.isEmpty()) {
        return;
    }
    const QFileInfo proposed(fileName_);
    if (QFileInfo(proposed.absolutePath()).isDir()) {
        dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    } else {
        // A typed path in a folder that does not exist: the dialog cannot open
        // there, so the whole path stands in the name box, still the proposal.
        dialog.SetNameText(QDir::toNativeSeparators(fileName_));
    }
}

bool TOpenDialog::Execute() {
    ++executions_;
    if (!answers_.empty()) {
        const Answer answer = answers_.front();
        answers_.pop_front();
        if (!answer) {
            return false;
        }
        Confirmed(*answer);
        return true;
    }
    if (answersOnly_) {
        return false;
    }
    FileDialogWidget dialog(owner_);
    Prepare(dialog);
    PlaceOnOwnersScreen(dialog, owner_ ? owner_->window() : nullptr);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenFiles().isEmpty()) {
        return false;
    }
    Confirmed(dialog.ChosenFiles());
    return true;
}

void TOpenDialog::Confirmed(const QStringList& files) {
    files_.clear();
    files_.reserve(files.size());
    // Asked once: on Windows the root comes from the environment.
    const bool rootIsSlash = QDir::rootPath() == QStringLiteral("/");
    for (const QString& file : files) {
        // Full paths: the folder and the name joined, unless the name is one.
        // A path from the root of no drive (Windows: "/x") is on the current
        // drive, which only QFileInfo knows.
        const bool whole =
            QDir::isAbsolutePath(file) && (rootIsSlash || !file.startsWith(QLatin1Char('/')) ||
                                           file.startsWith(QStringLiteral("//")));
        files_.append(
            QDir::toNativeSeparators(whole ? (LooksClean(file) ? file : QDir::cleanPath(file))
                                           : QFileInfo(file).absoluteFilePath()));
    }
    fileName_ = files_.isEmpty() ? QString() : files_.front();
}
