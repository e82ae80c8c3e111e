// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/app/ProgressLine.h"

#include <cmath>
#include <ostream>

namespace datacheck::cli {
namespace {

// Keeps one line of a terminal current by returning to its start and overwriting it. Done drops
// calls that come before the next update is due, otherwise has Text build the line and pads it
// over the previous one. The length last shown is what both the padding and the erasing in Finish
// go by.
constexpr std::chrono::milliseconds kQuietStart{1000};
constexpr std::chrono::milliseconds kInterval{100};

void AppendTwoDigits(std::string& text, long long n) {
    text += static_cast<char>('0' + n / 10);
    text += static_cast<char>('0' + n % 10);
}

// m:ss, or h:mm:ss from an hour on.
std::string Duration(double seconds) {
    // Rounded before it is split, so that 59.6 seconds become 1:00 and never 0:60; 3725 gives
    // 1:02:05.
    const long long whole = std::llround(seconds);
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    std::string text;
    if (hours > 0) {
        text = std::to_string(hours);
        text += ':';
        AppendTwoDigits(text, minutes);
    } else {
        text = std::to_string(minutes);
    }
    text += ':';
    AppendTwoDigits(text, whole % 60);
    return text;
}

}  // namespace

// The start is read through the stored clock, so clock_ must stay declared before start_, and
// start_ before nextUpdate_.
ProgressLine::ProgressLine(std::ostream& err, std::size_t listed, Clock clock)
    : err_(err),
      listed_(listed),
      clock_(std::move(clock)),
      start_(clock_()),
      nextUpdate_(start_ + kQuietStart) {}

ProgressLine::~ProgressLine() {
    Finish();
}

std::string ProgressLine::Text(std::size_t done, std::size_t listed, double seconds) {
    std::string text = std::to_string(done) + "/" + std::to_string(listed) + " files";
    if (done == 0 || seconds <= 0) {
        return text;
    }
    // 1200 of 5000 in 3 seconds make 400/s; the other 3800 need 9.5 seconds, shown as 0:10. `done`
    // must not exceed `listed`, as the unsigned difference would wrap.
    const double rate = static_cast<double>(done) / seconds;
    text += ", " + std::to_string(std::llround(rate)) + "/s, " +
            Duration(static_cast<double>(listed - done) / rate) + " left";
    return text;
}

void ProgressLine::Done(std::size_t done) {
    const auto now = clock_();
    if (now < nextUpdate_) {
        return;
    }
    nextUpdate_ = now + kInterval;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::string text = Text(done, listed_, seconds);
    // Taken before the padding, so that the blanks don't count as text to cover next time.
    const std::size_t length = text.size();
    // Blanks over what a longer line before left; no terminal escapes needed.
    text.append(shown_ > length ? shown_ - length : 0, ' ');
    err_ << '\r' << text << std::flush;
    shown_ = length;
}

void ProgressLine::Finish() {
    if (shown_ == 0) {
        return;
    }
    err_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    // Makes a second call, such as the destructor's, write nothing.
    shown_ = 0;
}

}  // namespace datacheck::cli
