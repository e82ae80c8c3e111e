// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

// The Chinese words for a reason that the core reports in the platform's words
// (why a file could not be opened, renamed, or a journal written): on Linux the
// C library's English text of an errno value, on Windows the system's message
// for an error code, and the core's own few fixed reasons. The window shows
// reasons only through this. On Windows the system's own Chinese message is
// taken where the system has one; otherwise, and on Linux, a table of the
// errors that a run can meet. A reason in no table is shown as it is, behind
// "系统错误：".
QString SystemErrorInChinese(const std::string& reason);
