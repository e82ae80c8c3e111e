// The desktop program's entry and start-up sequence.
#include <exception>

#include "Application.h"
#include "MainForm.h"
#include "about.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);  // command-line arguments are ignored
    try {
        application.Initialize();
        application.SetTitle(QStringLiteral("用于特定数据大小检查"));
        application.CreateForm(Main);      // the first window: the main window
        application.CreateForm(AboutBox);  // hidden until the Help command
        application.Run();
    } catch (...) {
        application.ShowException(std::current_exception());
    }
    return 0;
}
