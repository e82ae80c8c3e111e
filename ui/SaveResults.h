// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <ostream>

#include "core/platform/Reason.h"
#include "ui/FileListModel.h"

// The results the window keeps, as the report datacheck-cli writes for a run
// over the same entries: the list in its order, each entry's status and what
// its run found, the summary line. `checked`: the last run was a check that
// renamed nothing (a dry run). Entries no run reached since they were added
// or undone are reported as not checked, the run as stopped before them.
enum class ResultsFormat { Text, Json };

void WriteResults(const FileListModel& items, ResultsFormat format, bool checked,
                  std::ostream& out);

// The same into the file at `path`, replacing it; false, with the reason in
// `error`, when it could not be written whole.
bool SaveResults(const FileListModel& items, ResultsFormat format, bool checked,
                 const QString& path, datacheck::Reason& error);
