// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include <chrono>

#include "core/run/RunObserver.h"

// Shows how far a Start is. Once the run has gone on for half a second, a
// strip along the foot of the list holds a line of words (files done out of
// listed, how many failed so far, the time left) above a bar of the turns
// done. It is told on the window's thread; the run itself goes on elsewhere,
// and the commands that edit the list are refused meanwhile by the window.
class RunProgress final : public datacheck::RunObserver {
public:
    explicit RunProgress(QWidget& list);
    ~RunProgress() override;
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    void Verified(int, datacheck::FileReport report) override {
        if (!report.passed) {
            CountFailed();
        }
    }
    void TurnBegins(int index, int count) override;
    // One more file failed.
    void CountFailed() { ++failed_; }

    // The strip's line after `seconds` of a run that has done `done` of
    // `listed` files, `failed` of them failed. The time left assumes the rate
    // so far, as the command line's progress line does; there is none before
    // the first file is done.
    static QString Text(int done, int listed, int failed, double seconds);

private:
    void Place();

    QWidget& list_;
    const std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point nextPaint_;
    int failed_ = 0;
    QPointer<QWidget> strip_;
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
};
