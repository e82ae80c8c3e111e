// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/rule/VerifyDataFile.h"

// What a failed entry's tooltip adds after the path: why the file failed and,
// when marks were due, what became of its name (words::NameWrong() and
// words::RenamedTo("XY~0234.05WN_"), words::UnknownFormat(10),
// words::IncompleteHeader()). Empty for a file that passed. Only words for the
// verdict the report carries.
QString FailureNote(const datacheck::FileReport& report);
