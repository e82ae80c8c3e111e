#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <chrono>

#include "VerificationRun.h"

// Keeps the window answering during a long Start and shows how far the run is:
// counts the turns (each begins with the existence test) and, once the run has
// gone on for half a second, shows a slim bar along the foot of the list and
// lets the window repaint a few times a second. The commands that edit the
// list are refused meanwhile by the window itself.
class TRunProgress final : public datacheck::FileChecker {
public:
    TRunProgress(datacheck::FileChecker& checker, QWidget& list, int listed);
    ~TRunProgress() override;
    TRunProgress(const TRunProgress&) = delete;
    TRunProgress& operator=(const TRunProgress&) = delete;

    bool Exists(const std::string& path) override;
    bool Verify(const std::string& path) override { return checker_.Verify(path); }

private:
    void Show(int done);

    datacheck::FileChecker& checker_;
    QWidget& list_;
    const int listed_;
    int turns_ = 0;
    const std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point nextPaint_;
    QPointer<QProgressBar> bar_;
};
