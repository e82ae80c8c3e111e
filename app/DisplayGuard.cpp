// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DisplayGuard.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Owns copies of the strings, because a QMessageLogContext only points to them and they need not
// outlive the handler call.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    std::string file;
    std::string function;
    int line;
    QString text;
};

std::vector<HeldMessage>& Held() {
    static std::vector<HeldMessage> held;
    return held;
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // The only fatal message while the application object is made is the
        // one of the platform plugins that could not start: no display.
        std::fputs(
            "datacheck: no display to open the window on; datacheck-cli verifies "
            "without one\n",
            stderr);
        std::fflush(stderr);
        // Ends at once, without destructors or exit handlers; returning from here would let Qt
        // abort after the fatal message.
        std::_Exit(kNoDisplay);
    }
    // Context strings may be null, which std::string must not be built from; they become empty.
    auto text_or = [](const char* s) { return std::string(s != nullptr ? s : ""); };
    Held().push_back({type, text_or(context.category), text_or(context.file),
                      text_or(context.function), context.line, text});
}

}  // namespace

DisplayGuard::DisplayGuard() : previous_(qInstallMessageHandler(Hold)) {}

DisplayGuard::~DisplayGuard() {
    // Comes before the replay: qt_message_output calls the installed handler, and Hold would
    // append to the vector this loop is walking.
    qInstallMessageHandler(previous_);
    for (const HeldMessage& m : Held()) {
        const QMessageLogContext context(m.file.c_str(), m.line, m.function.c_str(),
                                         m.category.c_str());
        qt_message_output(m.type, context, m.text);
    }
    Held().clear();
}
