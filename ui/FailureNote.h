// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/rule/VerifyDataFile.h"

// What a failed entry's tooltip adds after the path: why the file failed and,
// when marks were due, what became of its name ("名字不对，已改名为
// XY~0234.05WN_", "格式代码 10 不认识", "文件头不完整"). Empty for a file
// that passed. Only words for the verdict the report carries.
QString FailureNote(const datacheck::FileReport& report);
