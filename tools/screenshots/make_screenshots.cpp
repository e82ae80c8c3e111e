// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the README's screenshots: the main window after a run over a few
// prepared data files (statuses and caption summary visible), the main window
// while a Start over 100,000 entries is half done, the help window and the
// list of the journal's runs to undo. Runs under the offscreen platform, so no
// display is needed:
//   QT_QPA_PLATFORM=offscreen build/release/make-screenshots docs
// The window frame is drawn by this tool (the offscreen platform has none): a
// plain title bar with the program icon and the window's caption.
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/DataFiles.h"
#include "tests/support/ForwardingFileSystem.h"
#include "ui/Application.h"
#include "ui/ImageList.h"
#include "ui/MainForm.h"
#include "ui/RunListDialog.h"
#include "ui/StartUp.h"
#include "ui/UiScale.h"
#include "ui/about.h"

namespace {

QImage WithTitleBar(QWidget& window) {
    const QPixmap client = window.grab();
    const int bar = 24;
    QImage image(client.width() + 2, client.height() + bar + 1, QImage::Format_ARGB32);
    image.fill(QColor(160, 160, 160));
    QPainter p(&image);
    p.fillRect(QRect(1, 1, client.width(), bar - 1), QColor(0, 84, 166));
    p.drawPixmap(5, 4, window.windowIcon().pixmap(16, 16));
    p.setPen(Qt::white);
    p.setFont(DesignFont({}, 12));
    p.drawText(QRect(26, 1, client.width() - 30, bar - 1), Qt::AlignLeft | Qt::AlignVCenter,
               window.windowTitle());
    p.drawPixmap(1, bar, client);
    p.end();
    return image;
}

bool Save(const QImage& image, const QDir& dir, const char* name) {
    const QString path = dir.filePath(QLatin1String(name));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "make-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The native file system with every look at a file taking a while, as on a
// share, so that a Start over 100,000 entries lasts a few seconds.
class SlowFileSystem final : public datacheck::test::ForwardingFileSystem {
public:
    bool IsRegularFile(const std::string& path) override {
        Wait();
        return ForwardingFileSystem::IsRegularFile(path);
    }
    datacheck::OpenResult OpenForReading(const std::string& path) override {
        Wait();
        return ForwardingFileSystem::OpenForReading(path);
    }

private:
    static void Wait() { std::this_thread::sleep_for(std::chrono::microseconds(600)); }
};

// The main window while a Start over 100,000 entries (1,000 files listed a
// hundred times: a tenth too large, a tenth missing) is half done: the failed
// entries gathered at the top, the strip along the foot of the list. The run
// is stopped with Esc once the picture is taken.
bool SaveRunHalfDone(const QDir& dir, const QDir& out) {
    dir.mkpath(QStringLiteral("run"));
    QStringList files;
    for (int i = 0; i < 1000; ++i) {
        const datafiles::Header header{"RN", 1000 + i, 0, 2, 11};
        const QString path = dir.filePath(QStringLiteral("run/") + datafiles::ExpectedName(header));
        if (i % 10 != 1) {
            datafiles::Write(path, header, i % 10 == 0 ? 40 : 0);
        }
        files << path;
    }
    QStringList entries;
    for (int round = 0; round < 100; ++round) {
        entries << files;
    }
    Main->SpeedButton1Click(nullptr);
    Main->Items().Append(entries);
    SlowFileSystem slow;
    Main->SetFileSystem(&slow);
    bool saved = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto* bar = Main->ListView1->findChild<QProgressBar*>(QStringLiteral("RunProgress"));
        if (saved || !bar || bar->value() < bar->maximum() / 2) {
            return;
        }
        saved = Save(WithTitleBar(*Main), out, "main-window-run.png");
        QTest::keyClick(Main->ListView1, Qt::Key_Escape);
    });
    poll.start(20);
    Main->sbnStartClick(nullptr);
    Main->SetFileSystem(nullptr);
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    TApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    StartUp(application);

    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/观测数据-XXXXXX"));
    const QDir dir(temp.path());
    using datafiles::Header;
    const Header good{"AB", 1234, 0, 20, 11};
    const Header nine{"XY", 234, 0, 3, 9};
    const Header other{"QZ", 56, 17, 1, 11};
    datafiles::Write(dir.filePath(datafiles::ExpectedName(good)), good);
    datafiles::Write(dir.filePath(QStringLiteral("XY~234.05")), nine);          // wrong name
    datafiles::Write(dir.filePath(datafiles::ExpectedName(other)), other, 68);  // too large
    datafiles::Write(dir.filePath(QStringLiteral("CD-0999.05")), Header{"CD", 999, 0, 2, 11});
    Main->Items().Append(
        {dir.filePath(datafiles::ExpectedName(good)), dir.filePath(QStringLiteral("缺少的文件.05")),
         dir.filePath(QStringLiteral("XY~234.05")), dir.filePath(QStringLiteral("CD-0999.05")),
         dir.filePath(datafiles::ExpectedName(other))});
    Main->show();
    Main->sbnStartClick(nullptr);
    Main->ListView1->setFocus();
    Main->ListView1->selectionModel()->setCurrentIndex(
        Main->Items().index(3), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::qWait(50);
    bool ok = Save(WithTitleBar(*Main), out, "main-window.png");
    ok &= SaveRunHalfDone(dir, out);

    AboutBox->ShowHelp();
    QTest::qWait(50);
    ok &= Save(WithTitleBar(*AboutBox), out, "help-window.png");
    AboutBox->close();

    // The list of the journal's runs, picking one to undo: a run undone by the
    // undo above it, and an older one to pick.
    const std::string folder = QDir::toNativeSeparators(dir.path()).toStdString();
    const std::vector<datacheck::JournalRun> runs{
        {"u", "2026-12-15T08:12:40.511Z", 2, {folder}, "r2", false},
        {"r2", "2026-12-15T08:10:03.027Z", 2, {folder}, {}, true},
        {"r1", "2026-12-14T16:05:39.123Z", 24, {folder, folder + "/旧数据"}, {}, false}};
    RunListDialog runList(runs, Main);
    runList.show();
    QTest::qWait(50);
    ok &= Save(WithTitleBar(runList), out, "run-list.png");
    return ok ? 0 : 1;
}
