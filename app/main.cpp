// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's entry.
#include <exception>

#include "core/platform/SmallStackThread.h"
#include "ui/Application.h"
#include "ui/StartUp.h"

int main(int argc, char** argv) {
    datacheck::ShareOneHeapUnderAddressLimit();  // before any thread starts
    TApplication application(argc, argv);        // command-line arguments are ignored
    try {
        StartUp(application);
        application.Run();
    } catch (...) {
        application.ShowException(std::current_exception());
    }
    return 0;
}
