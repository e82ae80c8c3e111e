// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RunProgress.h"

#include <QApplication>
#include <QCoreApplication>

#include "ui/UiScale.h"

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kQuietStart{500};
constexpr milliseconds kPaintInterval{50};
constexpr int kBarHeight = 4;  // at 96 dpi

}  // namespace

RunProgress::RunProgress(QWidget& list)
    : list_(list), start_(std::chrono::steady_clock::now()), nextPaint_(start_ + kPaintInterval) {}

RunProgress::~RunProgress() {
    delete bar_;
}

void RunProgress::TurnBegins(int index, int count) {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextPaint_) {
        return;
    }
    nextPaint_ = now + kPaintInterval;
    if (!bar_ && now >= start_ + kQuietStart) {
        bar_ = new QProgressBar(&list_);
        bar_->setObjectName(QStringLiteral("RunProgress"));
        bar_->setTextVisible(false);
        // The standard highlight, whatever the list's own is: the list turns its
        // highlight white while it lacks the focus, and a bar that inherited it
        // would be white on the white list.
        const QPalette standard = QApplication::palette(bar_);
        QPalette colours = bar_->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            colours.setColor(group, QPalette::Highlight,
                             standard.color(QPalette::Active, QPalette::Highlight));
            colours.setColor(group, QPalette::HighlightedText,
                             standard.color(QPalette::Active, QPalette::HighlightedText));
        }
        bar_->setPalette(colours);
        const int height = Scaled(kBarHeight);
        bar_->setGeometry(0, list_.height() - height, list_.width(), height);
        bar_->show();
    }
    if (bar_) {
        bar_->setRange(0, count);
        bar_->setValue(index);
    }
    // Paints, and takes the user's clicks and keys from the start, so that Esc
    // or a close stops a short run too: the window refuses edits of the list
    // while a run goes on.
    QCoreApplication::processEvents();
}
