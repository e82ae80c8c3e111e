// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "ui/Application.h"

// The application's title: the caption of its standard exception message.
QString ApplicationTitle();

// The desktop program's start-up sequence: the application is initialised and
// titled, then the main window `Main` is created first, so that it becomes the
// application's main window, and the help window `AboutBox` second, hidden.
void StartUp(TApplication& application);

// The two windows of the start-up sequence, created anew in the same order;
// any the application held before are destroyed first.
void CreateWindows(TApplication& application);
