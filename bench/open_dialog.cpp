// SPDX-License-Identifier: GPL-3.0-or-later
// The Add command's dialog on a large folder, driven as a user drives it: the
// dialog opens on a folder of many files; once every file is listed, Ctrl+A
// in the list and a click on 打开 add them all to the main window's list.
// Prints three figures: how long the listing took to settle, how long Ctrl+A
// and 打开 took until every file was an entry, and the longest time the window
// did not answer (the longest gap between ticks of a 10 ms timer) in all.
//   QT_QPA_PLATFORM=offscreen build/release/bench-open-dialog [files] [folder]
// Cross-built for Windows, bench/open-dialog-under-wine.sh runs it under Wine.
// Without a folder it makes one of empty files in a temporary folder (and
// removes it afterwards). A settings file of Qt's is written, if at all, into
// a temporary home, not the user's.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ui/Application.h"
#include "ui/MainForm.h"
#include "ui/StartUp.h"

namespace {

constexpr qint64 kGiveUpMs = 300000;  // a phase that takes longer is reported as such

// The longest gap between the ticks of a 10 ms timer: how long the event loop
// was kept from answering.
class Responsiveness final : public QObject {
public:
    Responsiveness() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this,
                         [this] { longestMs_ = std::max(longestMs_, clock_.restart()); });
    }
    void Start() {
        clock_.start();
        timer_.start();
    }
    qint64 LongestMs() const { return std::max(longestMs_, clock_.elapsed()); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longestMs_ = 0;
};

// The dialog's file list: its detail view or its list view, whichever shows.
QAbstractItemView* FileView(QWidget& dialog) {
    for (const char* name : {"treeView", "listView"}) {
        auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name));
        if (view && view->isVisible()) {
            return view;
        }
    }
    return nullptr;
}

bool MakeFiles(const QDir& dir, int count) {
    for (int i = 0; i < count; ++i) {
        QFile file(dir.filePath(QStringLiteral("XY~%1.05").arg(i, 6, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt's file dialog keeps its last folder in the user's settings: keep this
    // run's out of them.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    TApplication application(argc, argv);
    // The arguments as Qt has them: on Windows from the UTF-16 command line,
    // so that a folder's name is whole in any code page.
    const QStringList arguments = QCoreApplication::arguments();
    const int files = arguments.size() > 1 ? arguments[1].toInt() : 100000;
    QTemporaryDir made;
    QString folder = arguments.size() > 2 ? arguments[2] : QString();
    if (folder.isEmpty()) {
        folder = made.path();
        if (!MakeFiles(QDir(folder), files)) {
            std::fprintf(stderr, "bench-open-dialog: cannot make the files\n");
            return 1;
        }
    }
    StartUp(application);
    Main->show();
    if (!QTest::qWaitForWindowExposed(Main)) {
        std::fprintf(stderr, "bench-open-dialog: the main window was never shown\n");
        return 1;
    }
    // The dialog opens where the previous choice was: in the big folder.
    Main->OpenDialog1->QueueAnswer(QStringList{QDir(folder).filePath(QStringLiteral("x"))});
    Main->sbnAddClick(nullptr);
    Main->SpeedButton1Click(nullptr);

    Responsiveness answering;
    QElapsedTimer clock;
    qint64 listedMs = -1;
    qint64 addedMs = -1;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QAbstractItemView* view = dialog ? FileView(*dialog) : nullptr;
        if (!view) {
            std::fprintf(stderr, "bench-open-dialog: no file dialog with a file list\n");
            std::exit(1);
        }
        // Listed: every file is a row, and it stays so for a while.
        while (view->model()->rowCount(view->rootIndex()) < files && clock.elapsed() < kGiveUpMs) {
            QTest::qWait(5);
        }
        listedMs = clock.elapsed();
        QTest::qWait(300);
        clock.restart();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    answering.Start();
    clock.start();
    Main->sbnAddClick(nullptr);
    QCoreApplication::processEvents();
    Main->repaint();
    addedMs = clock.elapsed();

    std::printf("%d files in the folder (%s platform)\n", files,
                qPrintable(QGuiApplication::platformName()));
    std::printf("listed in                %8lld ms%s\n", static_cast<long long>(listedMs),
                listedMs >= kGiveUpMs ? " (gave up waiting)" : "");
    std::printf("Ctrl+A and 打开 added    %8lld ms (%d entries)\n", static_cast<long long>(addedMs),
                Main->Items().Count());
    std::printf("longest unresponsive     %8lld ms\n",
                static_cast<long long>(answering.LongestMs()));
    return Main->Items().Count() == files ? 0 : 1;
}
