// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StartUp.h"

#include "ui/MainForm.h"
#include "ui/about.h"

QString ApplicationTitle() {
    return QStringLiteral("用于特定数据大小检查");
}

void StartUp(TApplication& application) {
    application.Initialize();
    application.SetTitle(ApplicationTitle());
    CreateWindows(application);
}

void CreateWindows(TApplication& application) {
    application.DestroyForms();
    Main = nullptr;
    AboutBox = nullptr;
    application.CreateForm(Main);
    application.CreateForm(AboutBox);
}
