// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "ui/FolderListing.h"

class FolderModel;

// The file dialog OpenDialog1 shows. A folder is read once, off the window's
// thread, into a list of its own (Qt's file system model takes minutes over a
// folder of 100,000 files and sorts on every change); several files can be
// chosen, and a typed name of a file that does not exist is taken as it is.
// It keeps nothing between runs: no settings file is read or written.
class FileDialogWidget final : public QDialog {
    Q_OBJECT
public:
    explicit FileDialogWidget(QWidget* parent);
    ~FileDialogWidget() override;

    // The chosen files, full paths, after the dialog was accepted.
    const QStringList& ChosenFiles() const { return chosen_; }

    QDir directory() const { return QDir(folder_); }
    // Lists `folder` (read at once when the dialog shows, else when it is shown).
    void setDirectory(const QString& folder);
    // Proposes `name` in the file-name box; selected once the folder is read.
    void selectFile(const QString& name);
    // The patterns typed last ("*.05"); empty: every file shows.
    QStringList nameFilters() const { return filters_; }
    void setNameFilter(const QString& patterns);

    // The full paths of the names in the file-name box.
    QStringList TypedFiles() const;
    // Puts `text` into the file-name box as if typed.
    void SetNameText(const QString& text) { nameEdit_->setText(text); }
    // True once the folder shown has been read.
    bool IsListed() const { return listed_; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Reading;

    void StartReading();
    void TakeListing(std::vector<FolderEntry> entries);
    void FitColumns();
    void GoTo(const QString& folder);
    void GoUp();
    void OpenCurrent();
    void SelectionChanged();
    void KeepOpenEnabled();
    QStringList SelectedFiles() const;
    std::vector<int> SelectedRows() const;

    QString folder_;
    QStringList filters_;
    QString proposed_;       // the name to select once the folder is read
    QString selectionText_;  // what the selection put into the name box
    QStringList chosen_;
    bool listed_ = false;
    std::shared_ptr<Reading> reading_;

    QLineEdit* folderEdit_;
    QToolButton* upButton_;
    QTreeView* view_;
    FolderModel* model_;
    QLabel* status_;
    QLineEdit* nameEdit_;
    QPointer<QPushButton> openButton_;
};

// OpenDialog1: several files at once, no filter, no read-only
// option, resizable, no title, folder or default extension of its own; after a
// confirmed choice the first returned path is proposed the next time.
//
// The seam for tests: answers queued with QueueAnswer are taken, in order,
// instead of showing the dialog; with AnswersOnly set, an Execute that finds no
// queued answer counts as unanswered and cancels, so that no test can block.
class TOpenDialog final {
public:
    using Answer = std::optional<QStringList>;  // nothing: the user cancelled

    explicit TOpenDialog(QWidget* owner) : owner_(owner) {}

    // Runs the dialog modally; true when the user confirmed a choice.
    bool Execute();
    // The chosen files of the last confirmed choice, full paths, in order.
    const QStringList& Files() const { return files_; }
    // The file name proposed at the next Execute: the first path returned last.
    const QString& FileName() const { return fileName_; }

    void QueueAnswer(Answer answer) { answers_.push_back(std::move(answer)); }
    void SetAnswersOnly(bool only) { answersOnly_ = only; }
    int Executions() const { return executions_; }

    // Prepares the dialog the way Execute shows it (for tests and Execute).
    void Prepare(FileDialogWidget& dialog) const;

private:
    void Confirmed(const QStringList& files);

    QPointer<QWidget> owner_;
    QStringList files_;
    QString fileName_;
    std::deque<Answer> answers_;
    bool answersOnly_ = false;
    int executions_ = 0;
};
