// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>

namespace datacheck::cli {

// The line a long run keeps up to date on a terminal: files done out of
// listed, the rate and the time left. Nothing shows for the first second, so
// that short runs write nothing but their report; then at most ten updates a
// second, each overwriting the last, and the line is erased at the end.
class ProgressLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    ProgressLine(std::ostream& err, std::size_t listed, Clock clock);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Done(std::size_t done);
    // Erases the line, when one was written.
    void Finish();

    // The text of the line, e.g. "1200/5000 files, 400/s, 0:10 left".
    static std::string Text(std::size_t done, std::size_t listed, double seconds);

private:
    std::ostream& err_;
    const std::size_t listed_;
    const Clock clock_;
    const std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point nextUpdate_;
    std::size_t shown_ = 0;  // length of the line on screen
};

}  // namespace datacheck::cli
