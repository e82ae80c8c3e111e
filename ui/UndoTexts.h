// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "core/journal/UndoRun.h"
#include "ui/RenameUndo.h"

// The texts of the message boxes around the rename journal: Start without a
// journal, and the Undo command's question, result and refusals.

// Why the journal could not be used, in Chinese; `error` empty: the
// environment names no folder for it.
QString JournalFaultText(const datacheck::Reason& error);

// Start's question when the journal cannot be opened.
QString JournalCannotOpenQuestion(const QString& reason);

QString NothingToUndoText();
QString JournalCannotReadText(const QString& reason);
QString UndoNotStartedText(const QString& reason);

// Names the run's start in local time and how many files it renamed.
QString UndoQuestion(const UndoableRun& run);

// How many names were put back and, for the files that were not, where they
// are and why: the first few, then the count of the rest.
QString UndoResultText(const std::vector<datacheck::UndoStep>& steps);
