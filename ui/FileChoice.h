// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <deque>
#include <optional>

#include "ui/SaveResults.h"

class QFileDialog;
class QWidget;

// The file dialogs of the commands beside Add: the folder whose files the
// Add-folder command appends, and the file the results are saved to, with
// the report's kind chosen by the file type. Qt's own dialog, with the
// program's words. The test seam: answers queued here are taken, in order,
// instead of showing a dialog; with AnswersOnly set, a dialog that finds no
// answer is cancelled without showing, so that no test can block.
class FileChoice final {
public:
    struct SaveTarget {
        QString path;
        ResultsFormat format = ResultsFormat::Text;
    };

    // Nothing when the user cancelled.
    static std::optional<QString> Folder(QWidget* parent);
    static std::optional<SaveTarget> SaveTo(QWidget* parent);

    static void QueueFolder(std::optional<QString> answer);
    static void QueueSaveTarget(std::optional<SaveTarget> answer);
    static void SetAnswersOnly(bool only);
    // How many dialogs were asked for since the last ClearAsked, shown or not.
    static int Asked();
    static void ClearAsked();

    // The dialogs as they are shown, for screenshots and tests.
    static void PrepareFolderDialog(QFileDialog& dialog);
    static void PrepareSaveDialog(QFileDialog& dialog);
    // The path and kind of a save dialog's choice: the file type's suffix added
    // to a name typed without one.
    static SaveTarget SaveTargetOf(const QFileDialog& dialog);
    // Places a dialog of the window's wholly on the window's screen, before
    // it is shown.
    static void PlaceDialog(QWidget& dialog, const QWidget* parent);
};
