#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <optional>

// The file dialog OpenDialog1 shows: Qt's own dialog in ExistingFiles mode (so
// several files can be chosen), except that a typed name of a file that does
// not exist is accepted too instead of refused, by Return and by the Open
// button alike.
class FileDialogWidget final : public QFileDialog {
    Q_OBJECT
public:
    explicit FileDialogWidget(QWidget* parent);
    // The chosen files, full paths, after the dialog was accepted.
    const QStringList& ChosenFiles() const { return chosen_; }

    // The full paths of the names in the file-name box.
    QStringList TypedFiles() const;
    // Puts `text` into the file-name box as if typed.
    void SetNameText(const QString& text) {
        if (nameEdit_) {
            nameEdit_->setText(text);
        }
    }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepOpenEnabled();

    QStringList chosen_;
    QPointer<QLineEdit> nameEdit_;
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

    // Prepares Qt's dialog the way Execute shows it (for tests and Execute).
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
