#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include "FileListModel.h"
#include "ImageList.h"
#include "ListView.h"
#include "OpenDialog.h"
#include "SpeedButton.h"
#include "VerificationRun.h"

// TMain of Part 2.1: the main window with its toolbar, popup menu, file list and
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
    void sbnStartClick(QObject* Sender);  // Start command (Part 1.2)
    void sbnAddClick(QObject* Sender);    // Add command
    void sbnHelpClick(QObject* Sender);   // Help command (Part 3.1)

    // The file list bound to ListView1.
    TFileListModel& Items() { return *items_; }
    ListViewFileList& FileList() { return *fileList_; }

    // The test seam of the Start command: how the run looks at paths. Null
    // restores the data-file rule on the native file system.
    void SetFileChecker(datacheck::FileChecker* checker) { checker_ = checker; }

    static QString InitialCaption();

private:
    class Host;

    // Connects a control's signal to a command, which then runs guarded.
    template <class Sender, class Signal>
    void Bind(Sender* sender, Signal signal, void (TMain::*handler)(QObject*));

    void BuildToolbar();
    void BuildPopupMenu();
    void BuildListView();

    std::unique_ptr<TImageList> imageList_;
    std::unique_ptr<TOpenDialog> openDialog_;
    TFileListModel* items_ = nullptr;
    std::unique_ptr<ListViewFileList> fileList_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<datacheck::DataFileChecker> nativeChecker_;
    datacheck::FileChecker* checker_ = nullptr;
};

// The main window, created by the application at start-up.
extern TMain* Main;
