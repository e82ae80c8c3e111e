#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <chrono>

#include "core/run/RunObserver.h"

// Keeps the window answering during a long Start and shows how far the run is:
// once the run has gone on for half a second, a slim bar along the foot of the
// list tells the turns done out of the entries, and the window repaints a few
// times a second. The commands that edit the list are refused meanwhile by the
// window itself.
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
