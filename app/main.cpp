// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's entry.
#include <exception>
#include <iostream>
#include <memory>

#include "app/DesktopArguments.h"
#include "app/DisplayGuard.h"
#include "core/platform/SmallStackThread.h"
#include "ui/Application.h"
#include "ui/StartUp.h"

int main(int argc, char** argv) {
    // --help and --version answer before Qt looks for a display.
    if (const auto status = AnswerDesktopArguments(argc, argv, std::cout)) {
        return *status;
    }
    datacheck::ShareOneHeapUnderAddressLimit();  // before any thread starts
    std::unique_ptr<TApplication> application;
    {
        const DisplayGuard guard;
        application = std::make_unique<TApplication>(argc, argv);  // other arguments are ignored
    }
    try {
        StartUp(*application);
        application->Run();
    } catch (...) {
        application->ShowException(std::current_exception());
    }
    return 0;
}
