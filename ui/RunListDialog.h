// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

#include "core/journal/JournalRuns.h"

class QDialogButtonBox;
class QTreeWidget;

// The journal's runs that renamed files, newest first, one row each: when it
// began (local time), where it renamed, how many files, and whether it is
// undone already. The user picks one not yet undone to undo. The test seam:
// a choice queued with QueueChoice (a row, or nothing for Cancel) is taken
// instead of showing the dialog, through the same rule of which rows can be
// taken; with AnswersOnly set, a dialog that finds no choice is cancelled
// without showing. The rows of every list asked for are recorded.
class RunListDialog final : public QDialog {
    Q_OBJECT
public:
    RunListDialog(const std::vector<datacheck::JournalRun>& runs, QWidget* parent = nullptr);

    QTreeWidget* Runs() const { return runs_; }
    // The row the undo button would take; nothing when none, or one undone.
    std::optional<std::size_t> Chosen() const;
    // The rows' texts, column by column.
    QList<QStringList> Rows() const;

    // The run the user chose, as its index in `runs`; nothing for Cancel.
    static std::optional<std::size_t> Choose(QWidget* parent,
                                             const std::vector<datacheck::JournalRun>& runs);

    static void QueueChoice(std::optional<std::size_t> row);
    static void SetAnswersOnly(bool only);
    // The rows of the lists asked for since the last ClearShown, list by list.
    static const QList<QList<QStringList>>& Shown();
    static void ClearShown();

private:
    void UpdateButton();

    const std::vector<datacheck::JournalRun>& runsShown_;
    QTreeWidget* runs_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};
