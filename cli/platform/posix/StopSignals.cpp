// SPDX-License-Identifier: GPL-3.0-or-later
#include <signal.h>

#include "cli/platform/StopSignals.h"

namespace datacheck::cli {
namespace {

// Lock-free, so a signal handler may set it.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnSignal(int signal) {
    stopSignal.store(signal);
}

}  // namespace

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Once caught, the signal's usual action returns: a second one ends the program.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The terminal closed: stop as for SIGTERM, as closing the console does on
    // Windows, so the renames made so far are reported and the journal ends whole.
    sigaction(SIGHUP, &action, nullptr);
}

const std::atomic<int>& StopSignal() {
    return stopSignal;
}

void StopHandlersDone() {}

}  // namespace datacheck::cli
