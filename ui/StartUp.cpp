// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StartUp.h"

#include "ui/MainForm.h"
#include "ui/about.h"
#include "ui/words/WindowWords.h"

// Titles the application before its two global windows are built.
QString ApplicationTitle() {
    return words::ApplicationTitle();
}

void StartUp(TApplication& application) {
    application.Initialize();
    application.SetTitle(ApplicationTitle());
    CreateWindows(application);
}

void CreateWindows(TApplication& application) {
    application.DestroyForms();
    // Cleared before the new windows are made: TAboutBox::ShowHelp tests Main for null before
    // using it.
    Main = nullptr;
    AboutBox = nullptr;
    application.CreateForm(Main);
    application.CreateForm(AboutBox);
}
