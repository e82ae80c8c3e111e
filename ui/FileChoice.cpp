// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileChoice.h"

#include <QFileDialog>
#include <QFileInfo>

#include <utility>

#include "ui/ScreenPlacement.h"
#include "ui/words/WindowWords.h"

namespace {

// Asks the user for a folder or a save target, and returns nothing on a cancel. Folder and SaveTo
// take the same path: count the request, take a queued answer if there is one, cancel if only
// answers are allowed, and otherwise prepare, place and run a dialog. The queues, the count and
// the flag live in one Seam shared by the whole process and held without a lock, so what one
// caller leaves there the next one meets.
struct Seam {
    // A queued nullopt plays a cancelled dialog, which is not the same as an empty queue.
    std::deque<std::optional<QString>> folders;
    std::deque<std::optional<FileChoice::SaveTarget>> saves;
    bool answersOnly = false;
    int asked = 0;
};

Seam& TheSeam() {
    static Seam seam;
    return seam;
}

// Words of their own whether or not a catalogue of Qt's texts was found.
void SetWords(QFileDialog& dialog, const QString& title, const QString& accept) {
    // Comes before the other settings, as Qt asks for this option to be set before a dialog's
    // properties are changed.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    dialog.setLabelText(QFileDialog::LookIn, words::LookInLabel());
    dialog.setLabelText(QFileDialog::FileName, words::FileNameLabel());
    dialog.setLabelText(QFileDialog::Accept, accept);
    dialog.setLabelText(QFileDialog::Reject, words::CancelButton());
}

}  // namespace

void FileChoice::PrepareFolderDialog(QFileDialog& dialog) {
    SetWords(dialog, words::AddFolderTitle(), words::ChooseFolderButton());
    dialog.setFileMode(QFileDialog::Directory);
    // Qt heeds ShowDirsOnly only in the Directory file mode set above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::FileType, words::FolderTypeLabel());
    dialog.setObjectName(QStringLiteral("FolderDialog"));
}

void FileChoice::PrepareSaveDialog(QFileDialog& dialog) {
    SetWords(dialog, words::SaveResultsTitle(), words::SaveButton());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // SaveTargetOf tells the format by comparing the selected filter with these same strings, so
    // the two places must change together.
    dialog.setNameFilters({words::TextReportType(), words::JsonReportType()});
    dialog.setLabelText(QFileDialog::FileType, words::FileTypeLabel());
    dialog.setObjectName(QStringLiteral("SaveDialog"));
}

FileChoice::SaveTarget FileChoice::SaveTargetOf(const QFileDialog& dialog) {
    SaveTarget target;
    target.format = dialog.selectedNameFilter() == words::JsonReportType() ? ResultsFormat::Json
                                                                           : ResultsFormat::Text;
    const QStringList chosen = dialog.selectedFiles();
    target.path = chosen.isEmpty() ? QString() : chosen.front();
    // Only a name without a suffix gets one: "results" becomes "results.txt" or "results.json",
    // while "results.v2" stays as typed. A typed suffix does not alter the format, which follows
    // the filter alone.
    if (!target.path.isEmpty() && QFileInfo(target.path).suffix().isEmpty()) {
        target.path +=
            target.format == ResultsFormat::Json ? QStringLiteral(".json") : QStringLiteral(".txt");
    }
    return target;
}

void FileChoice::PlaceDialog(QWidget& dialog, const QWidget* parent) {
    // Its own size, which at a large scale may exceed a small screen: wholly
    // on the screen that holds the window, as the Add dialog opens.
    if (!dialog.testAttribute(Qt::WA_Resized)) {
        dialog.resize(dialog.sizeHint());
    }
    PlaceOnOwnersScreen(dialog, parent ? parent->window() : nullptr);
}

std::optional<QString> FileChoice::Folder(QWidget* parent) {
    Seam& seam = TheSeam();
    ++seam.asked;
    if (!seam.folders.empty()) {
        // Moved out first, because pop_front destroys the element.
        auto answer = std::move(seam.folders.front());
        seam.folders.pop_front();
        return answer;
    }
    if (seam.answersOnly) {
        return std::nullopt;
    }
    QFileDialog dialog(parent);
    PrepareFolderDialog(dialog);
    PlaceDialog(dialog, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

std::optional<FileChoice::SaveTarget> FileChoice::SaveTo(QWidget* parent) {
    Seam& seam = TheSeam();
    ++seam.asked;
    if (!seam.saves.empty()) {
        auto answer = std::move(seam.saves.front());
        seam.saves.pop_front();
        return answer;
    }
    if (seam.answersOnly) {
        return std::nullopt;
    }
    QFileDialog dialog(parent);
    PrepareSaveDialog(dialog);
    PlaceDialog(dialog, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    SaveTarget target = SaveTargetOf(dialog);
    // An accepted dialog that names no file counts as a cancel, so a caller that gets a target
    // always has a path.
    if (target.path.isEmpty()) {
        return std::nullopt;
    }
    return target;
}

void FileChoice::QueueFolder(std::optional<QString> answer) {
    TheSeam().folders.push_back(std::move(answer));
}

void FileChoice::QueueSaveTarget(std::optional<SaveTarget> answer) {
    TheSeam().saves.push_back(std::move(answer));
}

void FileChoice::SetAnswersOnly(bool only) {
    TheSeam().answersOnly = only;
}

int FileChoice::Asked() {
    return TheSeam().asked;
}

void FileChoice::ClearAsked() {
    // Unused answers go along with the count, so none reaches a later request; answersOnly stays
    // as it was set.
    Seam& seam = TheSeam();
    seam.asked = 0;
    seam.folders.clear();
    seam.saves.clear();
}
