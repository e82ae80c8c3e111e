// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/run/VerificationRun.h"
#include "ui/FileListModel.h"
#include "ui/ImageList.h"
#include "ui/ListView.h"
#include "ui/OpenDialog.h"
#include "ui/RenameUndo.h"
#include "ui/SpeedButton.h"

// TMain: the main window with its toolbar, popup menu, file list and
// open-file dialog. Commands are its handlers; none looks at its sender.
class TMain final : public QWidget {
    Q_OBJECT
public:
    explicit TMain(QWidget* owner = nullptr);
    ~TMain() override;

    // Components, in the Part's declared order.
    TOpenDialog* OpenDialog1;
    QFrame* Panel1;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N2;
    QAction* N3;
    QAction* N5;
    QAction* N6;
    QAction* N7;
    QAction* N8;
    QAction* N9;
    QAction* N10;
    TSpeedButton* sbnStart;
    TSpeedButton* sbnAdd;
    TSpeedButton* sbnDelete;
    TSpeedButton* sbnHelp;
    TSpeedButton* SpeedButton1;
    QLabel* Label2;
    QLineEdit* Edit1;
    TListView* ListView1;
    TImageList* ImageList1;

    // Handlers.
    void sbnStartClick(QObject* Sender);   // Start command
    void sbnAddClick(QObject* Sender);     // Add command
    void sbnHelpClick(QObject* Sender);    // Help command
    void sbnDeleteClick(QObject* Sender);  // Delete command
    void ListView1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormCreate(QObject* Sender);         // registers the window for dropped files
    void SpeedButton1Click(QObject* Sender);  // Clear command
    void N6Click(QObject* Sender);            // Undo command: the last Start that renamed files
    void N7Click(QObject* Sender);            // Save the results: the report of the list
    void N8Click(QObject* Sender);            // Check without renaming: a dry run of Start
    void N9Click(QObject* Sender);            // Add a folder's data files
    void N10Click(QObject* Sender);           // Undo a run chosen from the journal's runs
    // Esc anywhere in the window: stops a running Start after the file at hand.
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

    // Appends the local files and folders of a drop.
    virtual void WMDropFiles(const QMimeData& Drop);

    // ---- The program's own API, beside the window's designed members above:
    // what the application, the commands' helpers and the tests reach.
public:
    // The local paths a drop carries, in the drop's order, native form, as the
    // names' exact bytes.
    static std::vector<std::string> DroppedPaths(const QMimeData& drop);

    // The file list bound to ListView1.
    FileListModel& Items() { return *items_; }
    ListViewFileList& FileList() { return *fileList_; }

    // The test seam of the Start command: the file system the run works on.
    // Null restores the native one.
    void SetFileSystem(datacheck::FileSystem* fs) { fs_ = fs; }

    static QString InitialCaption();

    // True while Start or an undo runs; the list cannot be edited meanwhile.
    bool Running() const { return running_; }
    // True once a stop of the running Start was asked for (Esc, or a close).
    bool StopRequested() const { return stopRequested_; }

protected:
    // The message dispatch: drops go to WMDropFiles, everything else on to the
    // inherited dispatch unchanged.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close asked for during a run stops it, and closes the window when the
    // run has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    class Host;
    class WindowKeys;
    class RunEnd;

    // Connects a control's signal to a command, which then runs guarded.
    template <class Sender, class Signal>
    void Bind(Sender* sender, Signal signal, void (TMain::*handler)(QObject*));

    void BuildToolbar();
    void BuildPopupMenu();
    void BuildListView();
    // Asks whether to undo `run`, undoes it and tells how it went.
    void UndoAfterAsking(const std::string& journalPath, const UndoableRun& run);

    std::unique_ptr<TImageList> imageList_;
    std::unique_ptr<TOpenDialog> openDialog_;
    FileListModel* items_ = nullptr;
    std::unique_ptr<ListViewFileList> fileList_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<WindowKeys> windowKeys_;
    datacheck::FileSystem* fs_ = nullptr;
    bool running_ = false;
    bool closeWhenRunEnds_ = false;
    std::atomic<bool> stopRequested_ = false;  // asked for by the run's own thread
    bool checkOnly_ = false;       // the Start under way is a check that renames nothing
    bool lastRunChecked_ = false;  // the last run was such a check
};

// The main window, created by the application at start-up.
extern TMain* Main;
