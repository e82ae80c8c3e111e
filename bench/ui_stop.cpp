// SPDX-License-Identifier: GPL-3.0-or-later
// How soon Esc stops a long Start of the desktop program: the time from the
// key reaching the window to the end of the Start command, over a list of
// 100,000 entries, with Esc pressed a given time after Start. Runs the real
// window under the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/release/bench-ui-stop [entries] [rounds] [esc-after-ms] [list]
// Without a list the entries name files that do not exist (every turn asks the
// file system); with a list of data files (bench/make_data_files.cpp writes
// one) the run reads them and renames those that fail.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ui/Application.h"
#include "ui/MainForm.h"
#include "ui/StartUp.h"
#include "ui/about.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
    const int escAfterMs = argc > 3 ? std::atoi(argv[3]) : 300;
    const QString dataFileList = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
    StartUp(application);
    Main->show();
    if (!QTest::qWaitForWindowExposed(Main)) {
        std::fprintf(stderr, "bench-ui-stop: the main window was never shown\n");
        return 1;
    }
    QStringList paths;
    if (dataFileList.isEmpty()) {
        for (int i = 0; i < entries; ++i) {
            paths
                << QStringLiteral("/nonexistent/观测数据/XY-%1.05").arg(i, 6, 10, QLatin1Char('0'));
        }
    } else {
        QFile list(dataFileList);
        if (!list.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(dataFileList));
            return 1;
        }
        paths = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    std::vector<double> stopMs;
    std::vector<int> reached;
    for (int round = 0; round < rounds; ++round) {
        Main->SpeedButton1Click(nullptr);
        Main->Items().Append(paths);
        QElapsedTimer sinceEsc;
        QTimer::singleShot(escAfterMs, Main, [&] {
            sinceEsc.start();
            QTest::keyClick(Main->ListView1, Qt::Key_Escape);
        });
        Main->sbnStartClick(nullptr);
        if (!sinceEsc.isValid()) {
            std::fprintf(stderr, "the run ended before Esc (%d ms); give a shorter time\n",
                         escAfterMs);
            return 1;
        }
        stopMs.push_back(static_cast<double>(sinceEsc.nsecsElapsed()) / 1e6);
        int notReached = 0;
        for (int i = 0; i < Main->Items().Count(); ++i) {
            notReached += Main->Items().StateIndex(i) == -1 ? 1 : 0;
        }
        reached.push_back(Main->Items().Count() - notReached);
    }
    std::sort(stopMs.begin(), stopMs.end());
    std::sort(reached.begin(), reached.end());
    std::printf("%d entries (%s), Esc %d ms after Start, %d rounds (offscreen platform)\n",
                static_cast<int>(paths.size()),
                dataFileList.isEmpty() ? "missing files" : "data files", escAfterMs, rounds);
    std::printf("Esc to the end of Start: fastest %.1f ms, median %.1f ms, slowest %.1f ms\n",
                stopMs.front(), stopMs[stopMs.size() / 2], stopMs.back());
    std::printf("entries reached before the stop: median %d of %d\n", reached[reached.size() / 2],
                static_cast<int>(paths.size()));
    return 0;
}
