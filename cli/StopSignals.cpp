#include "StopSignals.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

namespace datacheck::cli {
namespace {

// Lock-free, so a signal handler may set it.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

#ifdef _WIN32
HANDLE done = nullptr;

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
#else
void OnSignal(int signal) {
    stopSignal.store(signal);
}
#endif

}  // namespace

void InstallStopHandlers() {
#ifdef _WIN32
    done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Once caught, the signal's usual action returns: a second one ends the program.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

const std::atomic<int>& StopSignal() {
    return stopSignal;
}

void StopHandlersDone() {
#ifdef _WIN32
    if (done) {
        SetEvent(done);
    }
#endif
}

}  // namespace datacheck::cli
