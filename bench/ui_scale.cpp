// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program at scale: a drop of 100,000 paths, a Start over them, a
// Delete of them all (or of every other one) and a Clear, timed with the
// repaint that follows each, and the memory of the process holding the 100,000
// entries. Runs the real windows under the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/release/bench-ui-scale [entries] [rounds] [list]
// With a list of data files (one path a line, as bench/make_data_files.cpp
// writes it) it also times one Start over those files. That Start renames the
// files that fail, so give it a fresh folder each time:
//   build/release/make-data-files /tmp/files 100000
//   QT_QPA_PLATFORM=offscreen build/release/bench-ui-scale 100000 1 /tmp/files/list.txt
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelection>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "ui/Application.h"
#include "ui/MainForm.h"
#include "ui/StartUp.h"
#include "ui/about.h"

namespace {

// A field of /proc/self/status in MiB.
double StatusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(static_cast<qsizetype>(qstrlen(field)))
                       .trimmed()
                       .split(' ')
                       .front()
                       .toDouble() /
                   1024.0;
        }
    }
    return -1;
}

// Lets VmHWM count from now on.
void ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

// Drop data as the platform hands it over: the text/uri-list bytes, fetched
// when asked for (as Qt's X11 drop data does). QMimeData::setData would turn
// them into a list of 100,000 URL objects up front instead.
class PlatformDropData final : public QMimeData {
public:
    explicit PlatformDropData(QByteArray uriList) : uriList_(std::move(uriList)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == QLatin1String("text/uri-list");
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override {
        return hasFormat(mimeType) ? QVariant(uriList_) : QVariant();
    }

private:
    QByteArray uriList_;
};

QMimeData* MakeDrop(int entries) {
    const QByteArray folder =
        QUrl::fromLocalFile(QStringLiteral("/home/user/观测数据/2024/")).toEncoded();
    QByteArray list;
    list.reserve(static_cast<qsizetype>(entries) * (folder.size() + 24));
    for (int i = 0; i < entries; ++i) {
        list += folder + QByteArray::number(i / 1000).rightJustified(3, '0') + "/XY-" +
                QByteArray::number(i).rightJustified(6, '0') + ".05\r\n";
    }
    return new PlatformDropData(std::move(list));
}

// Milliseconds for `action` and the repaint after it.
double TimeMs(const std::function<void()>& action) {
    QElapsedTimer timer;
    timer.start();
    action();
    QCoreApplication::processEvents();
    Main->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Times {
    std::vector<double> ms;
    void Print(const char* what) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-34s fastest %8.1f ms   median %8.1f ms\n", what, ms.front(),
                    ms[ms.size() / 2]);
    }
};

}  // namespace

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const QString dataFileList = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    StartUp(application);
    Main->show();
    if (!QTest::qWaitForWindowExposed(Main)) {
        std::fprintf(stderr, "bench-ui-scale: the main window was never shown\n");
        return 1;
    }
    const double baseline = StatusMiB("VmRSS:");

    Times drop, start, remove, removeScattered, clear;
    double holding = 0;
    double dropPeak = 0;
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<QMimeData> data(MakeDrop(entries));
        const QPoint at = Main->ListView1->geometry().center();
        malloc_trim(0);
        ResetPeak();
        drop.ms.push_back(TimeMs([&] {
            QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Main, &enter);
            QDropEvent dropped(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(Main, &dropped);
        }));
        if (Main->Items().Count() != entries) {
            std::fprintf(stderr, "drop appended %d entries, not %d\n", Main->Items().Count(),
                         entries);
            return 1;
        }
        // Memory is read before the first selection of every other entry: its
        // ranges are persistent indexes, one a row, and Qt's table of them
        // keeps that size for good, which no user's clicks would give it.
        const bool memoryAsUsed = removeScattered.ms.empty();
        if (memoryAsUsed) {
            dropPeak = std::max(dropPeak, StatusMiB("VmHWM:"));
        }
        data.reset();
        malloc_trim(0);  // what the process holds, not what its heap keeps cached
        if (memoryAsUsed) {
            holding = std::max(holding, StatusMiB("VmRSS:"));
        }
        if (round % 2 == 0) {
            // Start over paths that do not exist: every entry is written.
            start.ms.push_back(TimeMs([] { Main->sbnStartClick(nullptr); }));
            clear.ms.push_back(TimeMs([] { Main->SpeedButton1Click(nullptr); }));
        } else if (round % 4 == 1) {
            Main->ListView1->selectAll();
            remove.ms.push_back(TimeMs([] { Main->sbnDeleteClick(nullptr); }));
        } else {
            // Every other entry, as Ctrl+clicks leave it: half the list in as
            // many separate ranges, and the other half must keep its order.
            {
                // Gone before the Delete, as a user's clicks leave nothing
                // behind: its ranges are persistent indexes the model updates.
                QItemSelection everyOther;
                const FileListModel& items = Main->Items();
                for (int row = 0; row < entries; row += 2) {
                    everyOther.select(items.index(row), items.index(row));
                }
                // Without Rows: its expansion merges range by range (quadratic),
                // and in one column every range is rows already.
                Main->ListView1->selectionModel()->select(everyOther,
                                                          QItemSelectionModel::ClearAndSelect);
            }
            removeScattered.ms.push_back(TimeMs([] { Main->sbnDeleteClick(nullptr); }));
            if (Main->Items().Count() != entries / 2 ||
                (entries > 1 && !Main->Items().CaptionBytes(0).ends_with("XY-000001.05"))) {
                std::fprintf(stderr, "Delete of every other entry kept the wrong ones\n");
                return 1;
            }
            Main->SpeedButton1Click(nullptr);
        }
        if (Main->Items().Count() != 0) {
            std::fprintf(stderr, "the list kept %d entries\n", Main->Items().Count());
            return 1;
        }
    }
    double dataFilesMs = -1;
    double dataFilesPeak = -1;
    int dataFiles = 0;
    if (!dataFileList.isEmpty()) {
        QFile list(dataFileList);
        if (!list.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(dataFileList));
            return 1;
        }
        {
            // Gone before the Start, as the Add dialog's list of names is.
            const QStringList paths =
                QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
            dataFiles = static_cast<int>(paths.size());
            Main->Items().Append(paths);
        }
        malloc_trim(0);
        ResetPeak();
        dataFilesMs = TimeMs([] { Main->sbnStartClick(nullptr); });
        dataFilesPeak = StatusMiB("VmHWM:");
        Main->SpeedButton1Click(nullptr);
    }
    std::printf("%d entries, %d rounds (offscreen platform, window shown)\n", entries, rounds);
    drop.Print("drop (text/uri-list parsed)");
    clear.Print("Clear");
    if (!remove.ms.empty()) {
        remove.Print("Delete, all selected");
    }
    if (!removeScattered.ms.empty()) {
        removeScattered.Print("Delete, every other selected");
    }
    start.Print("Start (all missing)");
    if (dataFilesMs >= 0) {
        std::printf(
            "Start over %d data files          %8.1f ms (one run, files as listed), "
            "peak %.1f MiB\n",
            dataFiles, dataFilesMs, dataFilesPeak);
    }
    std::printf(
        "resident memory: %.1f MiB at start, %.1f MiB holding the entries, "
        "peak %.1f MiB during a drop (the drop's data included)\n",
        baseline, holding, dropPeak);
    return 0;
}
