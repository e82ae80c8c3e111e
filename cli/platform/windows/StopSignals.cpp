// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "cli/platform/StopSignals.h"

namespace datacheck::cli {
namespace {

std::atomic<int> stopSignal{0};
HANDLE done = nullptr;

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (stopSignal.exchange(2) != 0) {
                return FALSE;  // the second time: end at once
            }
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            stopSignal.store(15);
            // The process ends when this returns; Windows allows a few seconds.
            WaitForSingleObject(done, 4500);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void InstallStopHandlers() {
    done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

const std::atomic<int>& StopSignal() {
    return stopSignal;
}

void StopHandlersDone() {
    if (done) {
        SetEvent(done);
    }
}

}  // namespace datacheck::cli
