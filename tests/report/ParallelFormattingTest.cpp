// SPDX-License-Identifier: GPL-3.0-or-later
// A report's entries formatted in parts side by side: written in their order
// whatever the count, and no further than a failed stream or formatter.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <sstream>
#include <streambuf>

#include "report/ParallelFormatting.h"

namespace datacheck::report {
namespace {

void FormatNumbers(std::size_t begin, std::size_t end, std::string& text) {
    for (std::size_t i = begin; i < end; ++i) {
        text += std::to_string(i);
        text += '\n';
    }
}

TEST(ParallelFormattingTest, EntriesAreWrittenInTheirOrderWhateverTheirCount) {
    for (const std::size_t count : {0, 1, 2047, 2048, 2049, 4096, 50001}) {
        std::string expected;
        FormatNumbers(0, count, expected);
        std::ostringstream out;
        WriteInParts(count, FormatNumbers, out);
        EXPECT_EQ(out.str(), expected) << count << " entries";
    }
}

// Takes `room` bytes, then fails every write.
class FullDisk : public std::streambuf {
public:
    explicit FullDisk(std::size_t room) : room_(room) {}

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override {
        const auto taken = std::min<std::streamsize>(count, static_cast<std::streamsize>(room_));
        room_ -= static_cast<std::size_t>(taken);
        return taken;
    }
    int_type overflow(int_type) override { return traits_type::eof(); }

private:
    std::size_t room_;
};

TEST(ParallelFormattingTest, AFailedStreamEndsTheFormatting) {
    constexpr std::size_t kCount = 2048 * 400;
    FullDisk disk(100000);
    std::ostream out(&disk);
    std::atomic<std::size_t> formatted{0};
    WriteInParts(
        kCount,
        [&formatted](std::size_t begin, std::size_t end, std::string& text) {
            formatted += end - begin;
            FormatNumbers(begin, end, text);
        },
        out);
    EXPECT_FALSE(out);
    // The parts in flight when the stream failed, no more.
    EXPECT_LT(formatted.load(), kCount / 10);
}

TEST(ParallelFormattingTest, AFormatterThatRunsOutOfMemoryEndsTheWritingWithIt) {
    std::ostringstream out;
    EXPECT_THROW(WriteInParts(
                     2048 * 50,
                     [](std::size_t begin, std::size_t end, std::string& text) {
                         if (begin == 2048 * 7) {
                             throw std::bad_alloc();
                         }
                         FormatNumbers(begin, end, text);
                     },
                     out),
                 std::bad_alloc);
    // Some of the parts before the one that failed, in order; none after.
    std::string before;
    FormatNumbers(0, 2048 * 7, before);
    EXPECT_TRUE(before.starts_with(out.str())) << out.str().substr(0, 100);
}

}  // namespace
}  // namespace datacheck::report
