// SPDX-License-Identifier: GPL-3.0-or-later
// The longest pause of the desktop program's event loop during a Start: a
// timer on the window's thread ticks every millisecond, and the longest gap
// between two ticks is how long the window could not answer (a click, a key,
// a repaint). Runs the real window under the offscreen platform over a list of
// data files (bench/make_data_files.cpp writes one; the run renames those that
// fail, so each measurement needs fresh files):
//   QT_QPA_PLATFORM=offscreen build/release/bench-ui-freeze LIST [esc-after-ms | undo]
// With esc-after-ms the run is stopped with Esc that long after Start (for
// slow shares); otherwise it runs to the end. With "undo" instead, the Start
// runs first unmeasured, and the pause during the Undo command that follows
// (answered Yes: every rename of that Start put back) is measured. With
// "add FOLDER" instead of a list, the pause while the Add dialog opens and lists
// FOLDER is measured, up to the listing's first repaint:
//   QT_QPA_PLATFORM=offscreen build/release/bench-ui-freeze add FOLDER
// Prints one line:
//   <entries> entries: run <ms> ms, longest pause <ms> ms (ending <ms> ms in),
//   second <ms> ms, pauses over 100 ms <n>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/MainForm.h"
#include "ui/MessageDialog.h"
#include "ui/OpenDialog.h"
#include "ui/StartUp.h"
#include "ui/about.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-ui-freeze LIST [esc-after-ms | undo] | add FOLDER\n");
        return 2;
    }
    const bool add = std::string(argv[1]) == "add" && argc > 2;
    const QString listPath = QString::fromLocal8Bit(argv[add ? 2 : 1]);
    const bool undo = !add && argc > 2 && std::string(argv[2]) == "undo";
    const int escAfterMs = !add && argc > 2 && !undo ? std::atoi(argv[2]) : 0;
    StartUp(application);
    Main->show();
    if (!QTest::qWaitForWindowExposed(Main)) {
        std::fprintf(stderr, "bench-ui-freeze: the main window was never shown\n");
        return 1;
    }
    QFile list(listPath);
    if (!add) {
        if (!list.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(listPath));
            return 1;
        }
        Main->Items().Append(QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts));
    }
    FileDialogWidget dialog(Main);
    if (add) {
        TOpenDialog(Main).Prepare(dialog);
        dialog.setDirectory(listPath);
    }
    if (undo) {
        Main->sbnStartClick(nullptr);
        MessageDialog::SetAnswersOnly(true);
        MessageDialog::SetNextAnswer(QMessageBox::Yes);
    }

    // The gaps between ticks while the Start command runs.
    std::vector<double> gaps;
    double longest = 0;
    double longestEndsAt = 0;  // ms after the first tick
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.push_back(static_cast<double>(now - last) / 1e6);
        if (gaps.back() > longest) {
            longest = gaps.back();
            longestEndsAt = static_cast<double>(now) / 1e6;
        }
        last = now;
    });
    if (escAfterMs > 0) {
        QTimer::singleShot(escAfterMs, Main,
                           [] { QTest::keyClick(Main->ListView1, Qt::Key_Escape); });
    }
    // From just before the command: the time until it first lets events in
    // (the journal opened, the list copied, the thread started) counts.
    QElapsedTimer run;
    run.start();
    clock.start();
    tick.start();
    if (add) {
        // Shown as Execute shows it, without a nested loop: the ticks need this one.
        dialog.show();
        while (!dialog.IsListed()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        QCoreApplication::processEvents();
        dialog.repaint();
    } else if (undo) {
        Main->N6Click(nullptr);
    } else {
        Main->sbnStartClick(nullptr);
    }
    const double runMs = static_cast<double>(run.nsecsElapsed()) / 1e6;
    // The gap up to the command's end counts too: the window could not answer then.
    gaps.push_back(static_cast<double>(clock.nsecsElapsed() - last) / 1e6);
    if (gaps.back() > longest) {
        longestEndsAt = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    tick.stop();
    std::sort(gaps.begin(), gaps.end(), std::greater<>());
    const auto over = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 100; });
    std::printf(
        "%d entries%s: run %.0f ms, longest pause %.1f ms (ending %.0f ms in), second %.1f ms, "
        "pauses over 100 ms %d\n",
        add ? static_cast<int>(dialog.findChild<QTreeView*>()->model()->rowCount())
            : Main->Items().Count(),
        undo ? qPrintable(QStringLiteral(", undo: ") + MessageDialog::Shown().value(1)) : "", runMs,
        gaps[0], longestEndsAt, gaps.size() > 1 ? gaps[1] : 0.0, static_cast<int>(over));
    return 0;
}
