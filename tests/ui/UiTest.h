// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared set-up of the desktop program's Qt Test suites: the program's own
// start-up sequence, and fresh windows per test with the dialog and the
// exception message behind their seams, so that no test can block.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tests/support/DataFiles.h"
#include "ui/Application.h"
#include "ui/FileChoice.h"
#include "ui/MainForm.h"
#include "ui/MessageDialog.h"
#include "ui/RunListDialog.h"
#include "ui/StartUp.h"
#include "ui/about.h"

namespace uitest {

inline const QString kTitle = QStringLiteral("用于特定数据大小检查");
inline const QString kCaption = QStringLiteral("检查并生成inpw.dat");  // the main window's

// The main window's caption after a run in which `failed` files failed.
inline QString CaptionAfterFailures(int failed) {
    return kCaption + QStringLiteral("   %1个文件有问题!").arg(failed);
}

struct ShownException {
    QString caption;
    QString text;
};

inline TApplication& TheApplication() {
    return *static_cast<TApplication*>(QCoreApplication::instance());
}

// The two windows of the start-up sequence, created anew by it for each test
// (main window first, help window hidden), with the globals set.
class Windows {
public:
    Windows() {
        CreateWindows(TheApplication());
        Main->OpenDialog1->SetAnswersOnly(true);
        MessageDialog::SetAnswersOnly(true);
        MessageDialog::ClearShown();
        FileChoice::SetAnswersOnly(true);
        FileChoice::ClearAsked();
        RunListDialog::SetAnswersOnly(true);
        RunListDialog::ClearShown();
        SetExceptionMessageHook([this](const QString& caption, const QString& text) {
            exceptions.push_back({caption, text});
        });
    }
    ~Windows() {
        SetExceptionMessageHook({});
        TheApplication().DestroyForms();
        AboutBox = nullptr;
        Main = nullptr;
    }
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    TMain& main() { return *Main; }
    TAboutBox& about() { return *AboutBox; }

    std::vector<ShownException> exceptions;
};

// The list's captions, top to bottom.
inline QStringList Captions(TMain& main) {
    QStringList captions;
    for (int i = 0; i < main.Items().Count(); ++i) {
        captions << main.Items().Caption(i);
    }
    return captions;
}

// The list's state image indexes, top to bottom, as "0 1 -1".
inline QString States(TMain& main) {
    QStringList states;
    for (int i = 0; i < main.Items().Count(); ++i) {
        states << QString::number(main.Items().StateIndex(i));
    }
    return states.join(' ');
}

// A folder of files named by labels: P<n> passes, F<n> fails (one byte too
// many), M<n> is missing, D<n> is a folder.
class Folder {
public:
    // A label may name a subfolder first: "sub/F2".
    QString Path(const QString& label) {
        const qsizetype slash = label.lastIndexOf('/');
        const QString folder = label.left(slash + 1);
        const QString name = label.mid(slash + 1);
        const QChar kind = name.front();
        const int n = name.mid(1).toInt();
        const datafiles::Header header{kind == 'P' ? "PA" : "FA", 1000 + n, 3, 1, 11};
        // In the list's form: with "\\" on Windows.
        const QString path = QDir::toNativeSeparators(dir_.filePath(
            folder + (kind == 'P' || kind == 'F' ? datafiles::ExpectedName(header) : name)));
        if (!made_.contains(label)) {
            made_ << label;
            QDir(dir_.path()).mkpath(folder.isEmpty() ? QStringLiteral(".") : folder);
            if (kind == 'P') {
                datafiles::Write(path, header);
            } else if (kind == 'F') {
                datafiles::Write(path, header, 1);
            } else if (kind == 'D') {
                QDir(dir_.path()).mkdir(label);
            }
        }
        return path;
    }
    QStringList Paths(const QString& labels) {
        QStringList paths;
        for (const QString& label : labels.split(' ', Qt::SkipEmptyParts)) {
            paths << Path(label);
        }
        return paths;
    }

private:
    QTemporaryDir dir_;
    QStringList made_;
};

// Runs `action` on the window's thread and waits for it: what a test's file
// system does in the middle of a run (which goes on a thread of its own), as
// the user would do it meanwhile.
inline void OnWindowThread(const std::function<void()>& action) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        action();
    } else {
        QMetaObject::invokeMethod(QCoreApplication::instance(), action,
                                  Qt::BlockingQueuedConnection);
    }
}

// Shows the main window and waits until the platform has exposed it; false
// when it never was. Call it as QVERIFY(Show(main)), so that the test stops.
[[nodiscard]] inline bool Show(TMain& main) {
    main.show();
    return QTest::qWaitForWindowExposed(&main);
}

}  // namespace uitest

#define DATACHECK_UI_TEST_MAIN(TestClass)                \
    int main(int argc, char** argv) {                    \
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi); \
        TApplication application(argc, argv);            \
        StartUp(application);                            \
        TestClass test;                                  \
        return QTest::qExec(&test, argc, argv);          \
    }
