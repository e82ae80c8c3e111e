#pragma once

// Shared set-up of the desktop program's Qt Test suites: a TApplication with
// the program's title, and fresh windows per test with the dialog and the
// exception message behind their seams, so that no test can block.
#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

#include "Application.h"
#include "MainForm.h"
#include "about.h"

namespace uitest {

inline const QString kTitle = QStringLiteral("用于特定数据大小检查");
inline const QString kCaption = QStringLiteral("检查并生成inpw.dat");  // the main window's

struct ShownException {
    QString caption;
    QString text;
};

// The two windows of the start-up sequence, created the way app/main.cpp does
// (main window first, help window hidden), with the globals set.
class Windows {
public:
    Windows() {
        main_ = std::make_unique<TMain>();
        Main = main_.get();
        about_ = std::make_unique<TAboutBox>();
        AboutBox = about_.get();
        main_->OpenDialog1->SetAnswersOnly(true);
        SetExceptionMessageHook([this](const QString& caption, const QString& text) {
            exceptions.push_back({caption, text});
        });
    }
    ~Windows() {
        SetExceptionMessageHook({});
        AboutBox = nullptr;
        Main = nullptr;
        about_.reset();
        main_.reset();
    }
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    TMain& main() { return *main_; }
    TAboutBox& about() { return *about_; }

    std::vector<ShownException> exceptions;

private:
    std::unique_ptr<TMain> main_;
    std::unique_ptr<TAboutBox> about_;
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

// Shows the main window and waits until the platform has exposed it.
inline void Show(TMain& main) {
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
}

}  // namespace uitest

#define DATACHECK_UI_TEST_MAIN(TestClass)                \
    int main(int argc, char** argv) {                    \
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi); \
        TApplication application(argc, argv);            \
        application.Initialize();                        \
        application.SetTitle(uitest::kTitle);            \
        TestClass test;                                  \
        return QTest::qExec(&test, argc, argv);          \
    }
