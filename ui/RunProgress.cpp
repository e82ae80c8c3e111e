// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RunProgress.h"

#include <QApplication>
#include <QVBoxLayout>

#include <cmath>

#include "ui/UiScale.h"
#include "ui/words/WindowWords.h"

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kQuietStart{500};
constexpr milliseconds kPaintInterval{50};
// At 96 dpi: the bar, and the strip's margins around the line and the bar.
constexpr int kBarHeight = 10;
constexpr int kMargin = 3;

// m:ss, or h:mm:ss from an hour on.
QString Duration(double seconds) {
    const long long whole = std::llround(seconds);
    const long long hours = whole / 3600;
    const auto two = [](long long n) {
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    const QString minutesAndSeconds = two(whole % 60);
    if (hours > 0) {
        return QString::number(hours) + ':' + two(whole / 60 % 60) + ':' + minutesAndSeconds;
    }
    return QString::number(whole / 60) + ':' + minutesAndSeconds;
}

}  // namespace

RunProgress::RunProgress(QWidget& list)
    : list_(list), start_(std::chrono::steady_clock::now()), nextPaint_(start_ + kPaintInterval) {}

RunProgress::~RunProgress() {
    delete strip_;
}

QString RunProgress::Text(int done, int listed, int failed, double seconds) {
    QString text = words::RunProgressDone(done, listed) + words::RunProgressFailed(failed);
    if (done <= 0 || seconds <= 0) {
        return text;
    }
    const double rate = done / seconds;
    return text + words::RunProgressTimeLeft(Duration((listed - done) / rate));
}

void RunProgress::TurnBegins(int index, int count) {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextPaint_) {
        return;
    }
    nextPaint_ = now + kPaintInterval;
    if (!strip_ && now >= start_ + kQuietStart) {
        strip_ = new QWidget(&list_);
        strip_->setObjectName(QStringLiteral("RunProgressStrip"));
        strip_->setBackgroundRole(QPalette::Button);
        strip_->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(strip_);
        const int margin = Scaled(kMargin);
        // The bar along the list's lower edge itself, as a slim bar was.
        layout->setContentsMargins(margin, margin, margin, 0);
        layout->setSpacing(margin);
        text_ = new QLabel(strip_);
        text_->setObjectName(QStringLiteral("RunProgressText"));
        layout->addWidget(text_);
        bar_ = new QProgressBar(strip_);
        bar_->setObjectName(QStringLiteral("RunProgress"));
        bar_->setTextVisible(false);
        bar_->setFixedHeight(Scaled(kBarHeight));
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
        layout->addWidget(bar_);
        strip_->show();
    }
    if (strip_) {
        bar_->setRange(0, count);
        bar_->setValue(index);
        const double seconds = std::chrono::duration<double>(now - start_).count();
        text_->setText(Text(index, count, failed_, seconds));
        Place();
    }
}

void RunProgress::Place() {
    // Along the foot of the list, as wide as it, also after it was resized.
    const int height = strip_->sizeHint().height();
    strip_->setGeometry(0, list_.height() - height, list_.width(), height);
}
