#include "RunProgress.h"

#include <QCoreApplication>

#include "UiScale.h"

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kQuietStart{500};
constexpr milliseconds kPaintInterval{50};
constexpr int kBarHeight = 4;  // at 96 dpi

}  // namespace

TRunProgress::TRunProgress(datacheck::FileChecker& checker, QWidget& list, int listed)
    : checker_(checker),
      list_(list),
      listed_(listed),
      start_(std::chrono::steady_clock::now()),
      nextPaint_(start_ + kQuietStart) {}

TRunProgress::~TRunProgress() {
    delete bar_;
}

bool TRunProgress::Exists(const std::string& path) {
    Show(turns_++);
    return checker_.Exists(path);
}

void TRunProgress::Show(int done) {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextPaint_) {
        return;
    }
    nextPaint_ = now + kPaintInterval;
    if (!bar_) {
        bar_ = new QProgressBar(&list_);
        bar_->setObjectName(QStringLiteral("RunProgress"));
        bar_->setTextVisible(false);
        bar_->setRange(0, listed_);
        const int height = Scaled(kBarHeight);
        bar_->setGeometry(0, list_.height() - height, list_.width(), height);
        bar_->show();
    }
    bar_->setValue(done);
    // Paints, and takes the user's clicks and keys: the window refuses edits
    // of the list while a run goes on, and a close waits for the run's end.
    QCoreApplication::processEvents();
}
