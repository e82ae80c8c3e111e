// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/journal/JournalFile.h"
#include "core/journal/JournalRuns.h"
#include "core/journal/UserRunJournal.h"
#include "core/platform/FileSystem.h"
#include "core/run/FolderEntries.h"
#include "core/run/dryrun/DryRunFileSystem.h"
#include "ui/Application.h"
#include "ui/BackgroundRun.h"
#include "ui/CopyPaths.h"
#include "ui/FileChoice.h"
#include "ui/MessageDialog.h"
#include "ui/OffThread.h"
#include "ui/RenameUndo.h"
#include "ui/RunListDialog.h"
#include "ui/RunProgress.h"
#include "ui/RunRecords.h"
#include "ui/SaveResults.h"
#include "ui/ScreenPlacement.h"
#include "ui/SystemErrorText.h"
#include "ui/UiScale.h"
#include "ui/UndoTexts.h"
#include "ui/about.h"
#include "ui/words/WindowWords.h"

TMain* Main = nullptr;

namespace {

// Layout at 96 dpi, relative to the window's client area or to the toolbar.
constexpr QRect kClient(0, 0, 428, 333);
constexpr QPoint kFramePosition(193, 332);
// The designed outer frame is 436 x 360: the frame's own edges and title bar
// around the client area, as far as they are known before a window manager
// has framed the window.
constexpr QMargins kFrameMargins(4, 23, 4, 4);
constexpr int kToolbarHeight = 25;

// Shows the wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// What the run needs of the window: its caption and the Add command.
class TMain::Host final : public datacheck::RunHost {
public:
    explicit Host(TMain& window) : window_(window) {}
    void AppendFailureSummary(int failedCount) override {
        window_.setWindowTitle(window_.windowTitle() + words::FailureSummary(failedCount));
    }
    void AddCommand() override { window_.sbnAddClick(nullptr); }
    bool StopRequested() const override { return window_.stopRequested_; }

private:
    TMain& window_;
};

// Hands every key pressed in any part of the window to FormKeyDown before the
// part itself takes it, as a key preview does. A key that a part passes on to
// its parent comes again for each; FormKeyDown's one action is the same twice.
class TMain::WindowKeys final : public QObject {
public:
    explicit WindowKeys(TMain& window) : window_(window) { qApp->installEventFilter(this); }
    ~WindowKeys() override { qApp->removeEventFilter(this); }
    WindowKeys(const WindowKeys&) = delete;
    WindowKeys& operator=(const WindowKeys&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            int key = keyEvent->key();
            const Qt::KeyboardModifiers shift = keyEvent->modifiers();
            RunCommandGuarded([&] { window_.FormKeyDown(&window_, key, shift); });
        }
        return false;  // the key goes on to the part that has the focus
    }

private:
    TMain& window_;
};

// Marks the window busy while it lives (a Start or an undo), and closes it at
// the end when a close was asked for meanwhile.
class TMain::RunEnd final {
public:
    explicit RunEnd(TMain& window) : window_(window) {
        window_.running_ = true;
        window_.stopRequested_ = false;
    }
    ~RunEnd() {
        window_.running_ = false;
        window_.stopRequested_ = false;
        if (window_.closeWhenRunEnds_) {
            QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
        }
    }
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;

private:
    TMain& window_;
};

QString TMain::InitialCaption() {
    return words::StartCaption();
}

template <class Sender, class Signal>
void TMain::Bind(Sender* sender, Signal signal, void (TMain::*handler)(QObject*)) {
    QObject* from = sender;
    connect(sender, signal, this,
            [this, handler, from] { RunCommandGuarded([&] { (this->*handler)(from); }); });
}

TMain::TMain(QWidget* owner)
    : QWidget(owner),
      imageList_(std::make_unique<TImageList>()),
      openDialog_(std::make_unique<TOpenDialog>(this)),
      host_(std::make_unique<Host>(*this)),
      windowKeys_(std::make_unique<WindowKeys>(*this)) {
    setObjectName(QStringLiteral("Main"));
    OpenDialog1 = openDialog_.get();
    ImageList1 = imageList_.get();

    setWindowTitle(InitialCaption());
    setWindowIcon(ProgramIcon());
    // Sizeable frame with system menu, minimise and maximise boxes; above every
    // window that is not itself kept on top.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(DesignFont({words::DesignFontName()}, 14));
    // The designed place where the frame fits on its screen; otherwise moved
    // (and cut to size) into the screen's available area, as on a screen that
    // is small for its scale.
    const QMargins margins(Scaled(kFrameMargins.left()), Scaled(kFrameMargins.top()),
                           Scaled(kFrameMargins.right()), Scaled(kFrameMargins.bottom()));
    const QRect designed(QPoint(Scaled(kFramePosition.x()), Scaled(kFramePosition.y())),
                         QSize(Scaled(kClient.width()), Scaled(kClient.height())).grownBy(margins));
    const QRect area = AvailableAreaFor(designed);
    const QRect frame = area.isEmpty() ? designed : PlaceInside(designed, area);
    move(frame.topLeft());
    resize(frame.marginsRemoved(margins).size());

    BuildToolbar();
    BuildPopupMenu();
    BuildListView();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(ListView1, 1);

    // Focus order: Edit1, then ListView1; the buttons take no focus.
    setTabOrder(Edit1, ListView1);
    Edit1->setFocus(Qt::OtherFocusReason);

    FormCreate(this);
}

TMain::~TMain() {
    // The list draws its state images from ImageList1, a member, which goes
    // before the window's children; but destroying the shown window closes it
    // first, and the list lays its rows out once more as it hides. So the list
    // and its model go now, while everything they draw from is there.
    delete ListView1;
    ListView1 = nullptr;
    delete items_;
    items_ = nullptr;
}

void TMain::BuildToolbar() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setFixedHeight(Scaled(kToolbarHeight));
    Panel1->setFocusPolicy(Qt::NoFocus);
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);

    auto button = [this](TSpeedButton*& member, const char* name, const QString& caption,
                         const QPixmap& glyph, QRect designed) {
        member = new TSpeedButton(caption, glyph, Panel1);
        member->setObjectName(QLatin1String(name));
        member->setGeometry(Scaled(designed));
    };
    button(sbnAdd, "sbnAdd", words::AddButton(), GlyphAdd(), {0, 2, 49, 22});
    button(sbnDelete, "sbnDelete", words::DeleteButton(), GlyphDelete(), {64, 2, 49, 22});
    button(sbnStart, "sbnStart", words::StartButton(), GlyphStart(), {128, 2, 49, 22});
    button(SpeedButton1, "SpeedButton1", words::ClearButton(), GlyphClear(), {200, 1, 49, 22});
    button(sbnHelp, "sbnHelp", words::HelpButton(), GlyphHelp(), {368, 2, 49, 22});

    Label2 = new QLabel(words::ElementsLabel(), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(Scaled(QRect(262, 6, 28, 14)));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(Scaled(QRect(300, 2, 41, 22)));

    Bind(sbnAdd, &QToolButton::clicked, &TMain::sbnAddClick);
    Bind(sbnDelete, &QToolButton::clicked, &TMain::sbnDeleteClick);
    Bind(sbnStart, &QToolButton::clicked, &TMain::sbnStartClick);
    Bind(SpeedButton1, &QToolButton::clicked, &TMain::SpeedButton1Click);
    Bind(sbnHelp, &QToolButton::clicked, &TMain::sbnHelpClick);
}

void TMain::BuildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setFont(font());
    auto item = [this](QAction*& member, const char* name, const QString& caption) {
        member = PopupMenu1->addAction(caption);
        member->setObjectName(QLatin1String(name));
    };
    item(N1, "N1", words::AddItem());
    item(N2, "N2", words::DeleteItem());
    item(N3, "N3", words::StartItem());
    item(N5, "N5", words::HelpItem());
    item(N6, "N6", words::UndoItem());
    item(N7, "N7", words::SaveResultsItem());
    item(N8, "N8", words::CheckOnlyItem());
    item(N9, "N9", words::AddFolderItem());
    item(N10, "N10", words::RunListItem());
    Bind(N1, &QAction::triggered, &TMain::sbnAddClick);
    Bind(N2, &QAction::triggered, &TMain::sbnDeleteClick);
    Bind(N3, &QAction::triggered, &TMain::sbnStartClick);
    Bind(N5, &QAction::triggered, &TMain::sbnHelpClick);
    Bind(N6, &QAction::triggered, &TMain::N6Click);
    Bind(N7, &QAction::triggered, &TMain::N7Click);
    Bind(N8, &QAction::triggered, &TMain::N8Click);
    Bind(N9, &QAction::triggered, &TMain::N9Click);
    Bind(N10, &QAction::triggered, &TMain::N10Click);

    // A right-click anywhere on the toolbar, its buttons and text included (they
    // pass the request on to the toolbar), but not in the edit box, which has
    // its own menu.
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Panel1->mapToGlobal(at)); });
}

void TMain::BuildListView() {
    ListView1 = new TListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    items_ = new FileListModel(*ImageList1, words::FileNameHeader(), this);
    ListView1->setModel(items_);
    fileList_ = std::make_unique<ListViewFileList>(*items_);
    ListView1->installEventFilter(this);  // ListView1KeyDown
}

void TMain::FormCreate(QObject*) {
    // Files dropped anywhere on the window, toolbar and list included, come to
    // the window. The edit box would take a drop as text; it passes it on.
    setAcceptDrops(true);
    Edit1->setAcceptDrops(false);
}

bool TMain::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData() && drag->mimeData()->hasUrls()) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (drop->mimeData()) {
                const QMimeData& data = *drop->mimeData();
                RunCommandGuarded([&] { WMDropFiles(data); });
            }
            return true;
        }
        default:
            return QWidget::event(event);
    }
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = keyEvent->key();
        const Qt::KeyboardModifiers shift = keyEvent->modifiers();
        RunCommandGuarded([&] { ListView1KeyDown(ListView1, key, shift); });
        // The key goes on to the list's own handling, unless a command took it
        // whose key the list would act on too (its Ctrl+C copies one entry).
        return key == 0;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// The path of a local file's URL as bytes, or nothing for any other URL.
void AppendLocalPath(const QUrl& url, std::vector<std::string>& paths) {
    if (!url.isLocalFile()) {
        return;  // only local files and folders
    }
#ifdef _WIN32
    // Names are UTF-16 there; Qt turns "/C:/x" into "C:/x" and keeps a share's host.
    QByteArray path = QDir::toNativeSeparators(url.toLocalFile()).toUtf8();
#else
    // The URL carries the name's bytes percent-encoded, and they are the path:
    // a name that is not UTF-8 (GBK bytes copied from Chinese Windows) has no
    // QString form, so the bytes are taken as they are.
    QByteArray path = url.host().isEmpty()
                          ? QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
                          : url.toLocalFile().toUtf8();
#endif
    // A folder may come with a closing separator; its path has none.
    const char separator = QDir::separator().toLatin1();
    while (path.size() > 1 && (path.endsWith('/') || path.endsWith(separator))) {
        path.chop(1);
    }
    // The whole path is kept, however long: cutting it to a fixed buffer's
    // length would turn a long path into a wrong entry.
    paths.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
}

// Some file managers put a name's bytes into the URL as they are instead of
// percent-encoded (xfe does); QUrl would read them as UTF-8 and turn a GBK
// name into U+FFFD. Encoded, they reach the path unchanged.
QByteArray PercentEncodeHighBytes(const QByteArray& url) {
    if (std::all_of(url.begin(), url.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return url;  // the usual case, shared rather than copied byte by byte
    }
    QByteArray encoded;
    encoded.reserve(url.size() * 3);
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += QByteArray::number(byte, 16).toUpper();
        }
    }
    return encoded;
}

// The row the current entry has after these rows (ascending) are removed, -1
// for none. Removed, it goes where a removal of its run of rows moves it: to
// the entry above the run, or below it when the run is at the top. A change of
// layout, which removes scattered rows, leaves it nowhere instead.
int CurrentAfterRemoval(const std::vector<int>& rows, int current, int count) {
    if (current < 0) {
        return -1;
    }
    const auto at = std::lower_bound(rows.begin(), rows.end(), current);
    if (at == rows.end() || *at != current) {
        return current - static_cast<int>(at - rows.begin());
    }
    auto runStart = at;
    while (runStart != rows.begin() && *(runStart - 1) == *runStart - 1) {
        --runStart;
    }
    if (*runStart > 0) {
        return *runStart - 1 - static_cast<int>(runStart - rows.begin());
    }
    auto runEnd = at;
    while (runEnd + 1 != rows.end() && *(runEnd + 1) == *runEnd + 1) {
        ++runEnd;
    }
    return *runEnd + 1 < count ? 0 : -1;
}

}  // namespace

std::vector<std::string> TMain::DroppedPaths(const QMimeData& drop) {
    std::vector<std::string> paths;
    const QString uriList = QStringLiteral("text/uri-list");
    if (drop.hasFormat(uriList)) {
        // Read the list line by line (RFC 2483) rather than as one list of URL
        // objects: a drop of 100,000 files then needs no second copy of itself.
        const QByteArray bytes = drop.data(uriList);
        // At most a path a line: no second growth of a list of a million.
        paths.reserve(static_cast<std::size_t>(bytes.count('\n')) + 1);
        qsizetype begin = 0;
        while (begin < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', begin);
            if (end < 0) {
                end = bytes.size();
            }
            const QByteArray line = bytes.mid(begin, end - begin).trimmed();
            begin = end + 1;
            if (!line.isEmpty() && !line.startsWith('#')) {
                AppendLocalPath(QUrl::fromEncoded(PercentEncodeHighBytes(line)), paths);
            }
        }
    } else if (drop.hasUrls()) {
        for (const QUrl& url : drop.urls()) {
            AppendLocalPath(url, paths);
        }
    }
    return paths;
}

void TMain::WMDropFiles(const QMimeData& Drop) {
    if (running_) {
        return;
    }
    Items().AppendBytes(DroppedPaths(Drop));
}

void TMain::sbnDeleteClick(QObject*) {
    if (running_) {
        return;
    }
    QItemSelectionModel& selection = *ListView1->selectionModel();
    const std::vector<int> rows = SelectedRows(selection);
    if (rows.empty()) {
        return;
    }
    const int current = selection.currentIndex().row();
    const int nextCurrent = CurrentAfterRemoval(rows, current, Items().Count());
    // Every selected row goes, so the selection ends empty; emptied first, it
    // has nothing to follow the rows with.
    selection.clearSelection();
    Items().RemoveRows(rows);
    if (nextCurrent >= 0 && !selection.currentIndex().isValid()) {
        selection.setCurrentIndex(Items().index(nextCurrent), QItemSelectionModel::NoUpdate);
    }
}

void TMain::SpeedButton1Click(QObject*) {
    if (running_) {
        return;
    }
    Items().Clear();
}

void TMain::ListView1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift) {
    // Three separate tests; no command changes the key, so at most one runs.
    if (Key == Qt::Key_Delete) {
        sbnDeleteClick(nullptr);
    }
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        sbnStartClick(nullptr);
    }
    if (Key == Qt::Key_F1) {
        sbnHelpClick(nullptr);
    }
    if (Key == Qt::Key_Z && Shift.testFlag(Qt::ControlModifier)) {
        N6Click(nullptr);
    }
    if (Key == Qt::Key_S && Shift.testFlag(Qt::ControlModifier)) {
        N7Click(nullptr);
    }
    if (Key == Qt::Key_K && Shift.testFlag(Qt::ControlModifier)) {
        N8Click(nullptr);
    }
    if (Key == Qt::Key_A && Shift.testFlag(Qt::ControlModifier)) {
        ListView1->selectAll();
    }
    if (Key == Qt::Key_C && Shift.testFlag(Qt::ControlModifier)) {
        const std::vector<int> rows = SelectedRows(*ListView1->selectionModel());
        if (!rows.empty()) {
            QApplication::clipboard()->setMimeData(PathsForClipboard(Items(), rows).release());
        }
        Key = 0;  // taken: the list's own copy would replace it with one entry
    }
}

void TMain::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Escape && running_) {
        stopRequested_ = true;
    }
}

void TMain::sbnAddClick(QObject*) {
    if (running_) {
        return;
    }
    if (!OpenDialog1->Execute()) {
        return;
    }
    Items().Append(OpenDialog1->Files());
}

void TMain::sbnStartClick(QObject*) {
    if (running_) {
        return;
    }
    datacheck::FileSystem& fs = fs_ ? *fs_ : datacheck::NativeFileSystem();
    if (Items().Count() == 0) {
        // Runs the Add command and examines nothing.
        datacheck::RunVerification(FileList(), *host_, fs);
        return;
    }
    // A check renames on an overlay only, so that later entries meet the names
    // Start would give and free; it writes no journal.
    const bool check = checkOnly_;
    std::optional<datacheck::DryRunFileSystem> overlay;
    std::optional<datacheck::UserRunJournal> journal;
    if (check) {
        overlay.emplace(fs, static_cast<std::size_t>(Items().Count()));
    } else {
        // Every rename goes to the user's journal first, from which it can be
        // undone; without one, the user decides.
        journal.emplace(fs.FolderSeparator());
        if (!journal->Journal() &&
            MessageDialog::Question(
                this, words::JournalCannotOpenQuestion(
                          QDir::toNativeSeparators(QString::fromStdString(journal->Path())),
                          JournalFaultText(journal->Error()))) != QMessageBox::Yes) {
            return;
        }
    }
    WaitCursor wait;
    RunEnd runEnd(*this);
    // The run goes on its own thread; its statuses come to the list as they
    // are made, and the window answers meanwhile.
    RunProgress progress(*ListView1);
    RunRecords records(Items(), check);
    const datacheck::RunResult result =
        RunInBackground(Items(), *host_, check ? static_cast<datacheck::FileSystem&>(*overlay) : fs,
                        {.journal = journal ? journal->Journal() : nullptr}, progress, records);
    lastRunChecked_ = check;
    if (check) {
        setWindowTitle(windowTitle() + words::CheckedOnlyMark());
    }
    // Entries a stopped run did not reach were not checked: no status of an
    // earlier run stays on them.
    FileListModel::Batch batch(Items());
    for (int i = Items().Count() - result.notReached; i < Items().Count(); ++i) {
        Items().SetStateIndex(i, -1);
        Items().SetNote(i, QString());
    }
}

void TMain::N6Click(QObject*) {
    if (running_) {
        return;
    }
    const auto journalPath = datacheck::DefaultJournalPath();
    datacheck::Reason error;
    bool allUndone = false;
    std::optional<UndoableRun> run;
    if (journalPath) {
        // A long journal is read off the window's thread, as the undo below.
        WaitCursor wait;
        RunEnd busy(*this);
        run = OffThread([&] { return LastUndoableRun(*journalPath, error, &allUndone); });
    }
    if (closeWhenRunEnds_) {
        return;  // the window closes, and asks nothing
    }
    if (!run) {
        if (error.empty()) {
            MessageDialog::Information(
                this, allUndone ? words::EverythingUndone() : words::NothingToUndo());
        } else {
            MessageDialog::Warning(this, words::JournalCannotRead(JournalFaultText(error)));
        }
        return;
    }
    UndoAfterAsking(*journalPath, *run);
}

void TMain::UndoAfterAsking(const std::string& journalPath, const UndoableRun& run) {
    if (MessageDialog::Question(this, UndoQuestion(run)) != QMessageBox::Yes) {
        return;
    }
    datacheck::FileSystem& fs = fs_ ? *fs_ : datacheck::NativeFileSystem();
    datacheck::Reason error;
    std::optional<std::vector<datacheck::UndoStep>> steps;
    {
        // A close asked for meanwhile waits for the undo, so that the journal
        // holds every rename back that was made.
        WaitCursor wait;
        RunEnd busy(*this);
        steps = OffThread([&] { return UndoJournalRun(journalPath, run.run, fs, error); });
    }
    if (!steps) {
        MessageDialog::Warning(this, words::UndoNotStarted(JournalFaultText(error)));
        return;
    }
    // The entries of the files that bear their old names again were not
    // checked under those names: they lose the status, and its note.
    std::set<std::string> back;
    for (const datacheck::UndoStep& step : *steps) {
        if (datacheck::PutBack(step)) {
            back.insert(step.to);
        }
    }
    const std::string here = datacheck::CurrentFolder() + fs.FolderSeparator();
    {
        FileListModel::Batch batch(Items());
        for (int i = 0; i < Items().Count(); ++i) {
            const std::string& path = Items().CaptionBytes(i);
            if (back.contains(path) || back.contains(here + path)) {
                Items().SetStateIndex(i, -1);
                Items().SetNote(i, QString());
            }
        }
    }
    if (closeWhenRunEnds_) {
        return;
    }
    if (closeWhenRunEnds_) {
        return;  // the window closes once every name is back, and shows nothing
    }
    MessageDialog::Information(this, UndoResultText(*steps));
}

void TMain::N10Click(QObject*) {
    if (running_) {
        return;
    }
    const auto journalPath = datacheck::DefaultJournalPath();
    datacheck::Reason error;
    std::optional<std::vector<datacheck::JournalRun>> runs(std::in_place);
    if (journalPath) {
        // A long journal is read off the window's thread.
        WaitCursor wait;
        RunEnd busy(*this);
        runs = OffThread([&] { return datacheck::ListJournalRuns(*journalPath, error); });
    }
    if (closeWhenRunEnds_) {
        return;
    }
    if (!runs) {
        MessageDialog::Warning(this, words::JournalCannotRead(JournalFaultText(error)));
        return;
    }
    if (runs->empty()) {
        MessageDialog::Information(this, words::NothingToUndo());
        return;
    }
    const auto chosen = RunListDialog::Choose(this, *runs);
    if (!chosen) {
        return;
    }
    const datacheck::JournalRun& run = (*runs)[*chosen];
    UndoAfterAsking(*journalPath,
                    {run.run, run.started, static_cast<int>(run.renames), run.folders});
}

void TMain::N7Click(QObject*) {
    if (running_) {
        return;
    }
    if (Items().Count() == 0) {
        MessageDialog::Information(this, words::NothingToSave());
        return;
    }
    const auto target = FileChoice::SaveTo(this);
    if (!target) {
        return;
    }
    datacheck::Reason error;
    bool saved = false;
    {
        WaitCursor wait;
        saved = SaveResults(Items(), target->format, lastRunChecked_, target->path, error);
    }
    if (!saved) {
        MessageDialog::Warning(this, words::CannotSave(QDir::toNativeSeparators(target->path),
                                                       SystemErrorInChinese(error)));
    }
}

void TMain::N8Click(QObject*) {
    if (running_) {
        return;
    }
    checkOnly_ = true;
    struct CheckEnd {
        bool& flag;
        ~CheckEnd() { flag = false; }
    } checkEnd{checkOnly_};
    sbnStartClick(nullptr);
}

void TMain::N9Click(QObject*) {
    if (running_) {
        return;
    }
    const auto folder = FileChoice::Folder(this);
    if (!folder) {
        return;
    }
    // The files below it as `datacheck-cli -r` takes them: every one at any
    // depth, in the order of their paths' bytes.
    const QString native = QDir::toNativeSeparators(*folder);
#ifdef _WIN32
    const QByteArray bytes = native.toUtf8();
#else
    const QByteArray bytes = QFile::encodeName(native);
#endif
    datacheck::FileSystem& fs = fs_ ? *fs_ : datacheck::NativeFileSystem();
    datacheck::FolderEntries entries;
    {
        WaitCursor wait;
        entries = datacheck::ExpandFolder(
            fs, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())),
            fs.FolderSeparator());
    }
    if (!entries.error.empty()) {
        const std::string& unread = entries.unreadFolder;
        MessageDialog::Warning(
            this, words::CannotReadFolder(
                      QString::fromUtf8(unread.data(), static_cast<qsizetype>(unread.size())),
                      SystemErrorInChinese(entries.error)));
        return;
    }
    Items().AppendBytes(std::move(entries.paths));
}

void TMain::closeEvent(QCloseEvent* event) {
    if (running_) {
        stopRequested_ = true;
        closeWhenRunEnds_ = true;
        event->ignore();
        return;
    }
    closeWhenRunEnds_ = false;  // this is the close asked for, if one was
    QWidget::closeEvent(event);
}

void TMain::sbnHelpClick(QObject*) {
    if (!AboutBox) {
        return;
    }
    if (AboutBox->Showing()) {
        AboutBox->close();
    } else {
        AboutBox->ShowHelp();
    }
}
