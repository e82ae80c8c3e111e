// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <chrono>

#include "core/run/RunObserver.h"

// Keeps the window answering during a Start and shows how far the run is: the
// window takes its events many times a second (Esc and a close stop the run),
// and once the run has gone on for half a second, a slim bar along the foot of
// the list tells the turns done out of the entries. The commands that edit the
// list are refused meanwhile by the window itself.
class RunProgress final : public datacheck::RunObserver {
public:
    explicit RunProgress(QWidget& list);
    ~RunProgress() override;
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    void Verified(int, datacheck::FileReport) override {}
    void TurnBegins(int index, int count) override;

private:
    QWidget& list_;
    const std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point nextPaint_;
    QPointer<QProgressBar> bar_;
};
