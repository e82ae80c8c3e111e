// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "core/journal/UndoRun.h"
#include "ui/RenameUndo.h"

// The texts of the message boxes around the rename journal that take more than
// putting words together: which reason, the run's start in local time, the
// Undo command's result. Their words are in ui/words/WindowWords.h.

// Why the journal could not be used, in Chinese; `error` empty: the
// environment names no folder for it.
QString JournalFaultText(const datacheck::Reason& error);

// The run's start in local time, as the user reads it.
QString RunStartText(const UndoableRun& run);
// Where the run renamed: the first `shownAtMost` folders (all for -1), then
// how many there are in all.
QString RunFoldersText(const UndoableRun& run, qsizetype shownAtMost = 3);

// Names the run's start in local time, its folders and how many files it renamed.
QString UndoQuestion(const UndoableRun& run);

// How many names were put back and, for the files that were not, where they
// are and why: the first few, then the count of the rest.
QString UndoResultText(const std::vector<datacheck::UndoStep>& steps);
