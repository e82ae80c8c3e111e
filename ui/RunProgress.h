#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <chrono>

#include "RunObserver.h"

// Keeps the window answering during a long Start and shows how far the run is:
// once the run has gone on for half a second, a slim bar along the foot of the
// list tells the turns done out of the entries, and the window repaints a few
// times a second. The commands that edit the list are refused meanwhile by the
// window itself.
class TRunProgress final : public datacheck::RunObserver {
public:
    explicit TRunProgress(QWidget& list);
    ~TRunProgress() override;
    TRunProgress(const TRunProgress&) = delete;
    TRunProgress& operator=(const TRunProgress&) = delete;

    void Verified(int, datacheck::FileReport) override {}
    void TurnBegins(int index, int count) override;

private:
    QWidget& list_;
    const std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point nextPaint_;
    QPointer<QProgressBar> bar_;
};
