// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RunListDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <deque>
#include <utility>

#include "ui/FileChoice.h"
#include "ui/ImageList.h"
#include "ui/UiScale.h"
#include "ui/UndoTexts.h"
#include "ui/words/WindowWords.h"

namespace {

// Lists journal runs for the user to pick one to undo, and lets a test answer instead. Choose
// builds the dialog, records its rows in the one shared Seam, then takes a queued choice, gives up
// when only answers are allowed, or runs the dialog modally. Whichever way yields a run, it comes
// from Chosen(), which holds the rule of what may be taken.
struct Seam {
    std::deque<std::optional<std::size_t>> choices;
    bool answersOnly = false;
    QList<QList<QStringList>> shown;
};

Seam& TheSeam() {
    static Seam seam;
    return seam;
}

QString StateText(const datacheck::JournalRun& run) {
    // For an undo, the text tells whether that undo was itself undone.
    if (!run.undoes.empty()) {
        return words::RunIsUndo(run.undone);
    }
    return run.undone ? words::RunUndone() : words::RunNotUndone();
}

}  // namespace

// Keeps a reference to `runs`, not a copy, so the caller's vector must outlive the dialog and stay
// unchanged meanwhile.
RunListDialog::RunListDialog(const std::vector<datacheck::JournalRun>& runs, QWidget* parent)
    : QDialog(parent), runsShown_(runs) {
    setObjectName(QStringLiteral("RunListDialog"));
    setWindowTitle(words::RunListTitle());
    setWindowIcon(ProgramIcon());
    if (parent) {
        setFont(parent->font());
    }
    runs_ = new QTreeWidget(this);
    runs_->setObjectName(QStringLiteral("Runs"));
    runs_->setRootIsDecorated(false);
    runs_->setUniformRowHeights(true);
    runs_->setSelectionMode(QAbstractItemView::SingleSelection);
    runs_->setHeaderLabels({words::RunStartColumn(), words::RunFoldersColumn(),
                            words::RunRenamedColumn(), words::RunStateColumn()});
    // Rows follow the order of `runs` and sorting is left off, so a row's number is also the index
    // in `runs` that Chosen() returns.
    for (const datacheck::JournalRun& run : runs) {
        UndoableRun shown{run.run, run.started, static_cast<int>(run.renames), run.folders};
        auto* row = new QTreeWidgetItem(runs_, {RunStartText(shown), RunFoldersText(shown),
                                                QString::number(run.renames), StateText(run)});
        row->setToolTip(1, RunFoldersText(shown, -1));
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        if (run.undone) {
            // Shown, so that the user sees it was undone, but not to be taken.
            row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
            for (int column = 0; column < 4; ++column) {
                row->setForeground(column, palette().brush(QPalette::Disabled, QPalette::Text));
            }
        }
    }
    // With this off, the spare width goes to the folders column instead of the state column at the
    // end.
    runs_->header()->setStretchLastSection(false);
    runs_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int column : {0, 2, 3}) {
        runs_->resizeColumnToContents(column);
    }

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(words::UndoChosenButton());
    buttons_->button(QDialogButtonBox::Cancel)->setText(words::CancelButton());
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(runs_, &QTreeWidget::itemSelectionChanged, this, &RunListDialog::UpdateButton);
    connect(runs_, &QTreeWidget::itemDoubleClicked, this, [this] {
        // An undone row stays enabled and can still be double-clicked, so the dialog closes only
        // when there is a run to take.
        if (Chosen()) {
            accept();
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(runs_);
    layout->addWidget(buttons_);
    resize(Scaled(560), Scaled(260));

    // The run a plain undo would take: the newest not undone that is no undo.
    for (int i = 0; i < runs_->topLevelItemCount(); ++i) {
        const datacheck::JournalRun& run = runs[static_cast<std::size_t>(i)];
        // If row 0 is an undo and row 1 was undone, row 2 is preselected when it is neither. An
        // undo not yet undone is passed over here but can still be picked by hand.
        if (!run.undone && run.undoes.empty()) {
            runs_->setCurrentItem(runs_->topLevelItem(i));
            break;
        }
    }
    // When the loop selected nothing no signal came, and the button would still be enabled.
    UpdateButton();
}

std::optional<std::size_t> RunListDialog::Chosen() const {
    const QList<QTreeWidgetItem*> selected = runs_->selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    const int row = runs_->indexOfTopLevelItem(selected.front());
    if (row < 0 || runsShown_[static_cast<std::size_t>(row)].undone) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(row);
}

QList<QStringList> RunListDialog::Rows() const {
    QList<QStringList> rows;
    for (int i = 0; i < runs_->topLevelItemCount(); ++i) {
        QStringList texts;
        for (int column = 0; column < runs_->columnCount(); ++column) {
            texts << runs_->topLevelItem(i)->text(column);
        }
        rows << texts;
    }
    return rows;
}

void RunListDialog::UpdateButton() {
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(Chosen().has_value());
}

std::optional<std::size_t> RunListDialog::Choose(QWidget* parent,
                                                 const std::vector<datacheck::JournalRun>& runs) {
    Seam& seam = TheSeam();
    RunListDialog dialog(runs, parent);
    // Recorded before any answer is taken, so a cancelled or unshown dialog counts as well.
    seam.shown << dialog.Rows();
    if (!seam.choices.empty()) {
        const std::optional<std::size_t> choice = seam.choices.front();
        seam.choices.pop_front();
        // A row past the end counts as Cancel: with 3 runs, choice 3 stops here, before
        // topLevelItem would return null for it.
        if (!choice || *choice >= runs.size()) {
            return std::nullopt;
        }
        // The row as a click would choose it: a row that cannot be taken stays
        // unselected, and the undo button does not accept it.
        dialog.Runs()->clearSelection();
        dialog.Runs()->topLevelItem(static_cast<int>(*choice))->setSelected(true);
        // The constructor's preselection is cleared by now, so an undone row leaves nothing
        // selected and the result is the same as for Cancel.
        return dialog.Chosen();
    }
    if (seam.answersOnly) {
        return std::nullopt;
    }
    FileChoice::PlaceDialog(dialog, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Chosen();
}

void RunListDialog::QueueChoice(std::optional<std::size_t> row) {
    TheSeam().choices.push_back(row);
}

void RunListDialog::SetAnswersOnly(bool only) {
    TheSeam().answersOnly = only;
}

const QList<QList<QStringList>>& RunListDialog::Shown() {
    return TheSeam().shown;
}

// Drops unused queued choices too, so that none answers a later dialog; answersOnly stays as it
// was set.
void RunListDialog::ClearShown() {
    Seam& seam = TheSeam();
    seam.shown.clear();
    seam.choices.clear();
}
