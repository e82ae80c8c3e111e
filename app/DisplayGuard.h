// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtMessageHandler>

// Held while the application object is made: where Qt finds no display (no
// platform plugin could start), the program says so in one line on standard
// error and ends with exit status 2, instead of Qt's own lines and abort.
// What Qt reports meanwhile is held back and passed on once the application
// object exists.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

private:
    QtMessageHandler previous_;
};

// The exit status without a display: a usage error, as datacheck-cli's.
inline constexpr int kNoDisplay = 2;
