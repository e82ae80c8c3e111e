// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile headers are read in bounded memory and with work in proportion to
// the file, whatever runs of blanks, carriage returns, NULs or digits they
// hold; hostile files and paths fail and stay as they are.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "core/rule/HeaderReader.h"
#include "core/rule/Judgement.h"
#include "core/rule/VerifyDataFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PatternByteSource.h"
#include "tests/support/RecordingByteSource.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck {
namespace {

using dataheader::HeaderBytes;
using test::DataFileBytes;
using test::PatternByteSource;
using test::RecordingByteSource;
using test::TempDir;

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * kMiB;
// The reader never asks for more than this at once.
constexpr std::size_t kMaxRead = 64 * 1024;

using Number = std::optional<std::int32_t>;

struct HostileHeader {
    const char* name;
    std::string head;  // the file's first bytes
    char fill;         // every byte after them
    std::uint64_t length;
    std::string nameCode;
    Number nameNumber, extensionNumber, recordCount, formatCode;
    // How often the reader may go over the file: at most this many lengths
    // plus a read per field. Proves the work linear without timing it.
    std::uint64_t passes;
};

std::ostream& operator<<(std::ostream& out, const HostileHeader& h) {
    return out << h.name;
}

std::string HeadUpTo(std::size_t offset) {
    return HeaderBytes({"XY", "234", "0", "100", "9"}).substr(0, offset);
}

const HostileHeader kHostileHeaders[] = {
    // A run of blanks is skipped once, however many fields start inside it.
    {"GiBOfBlanksAfterRecordCountOffset", HeadUpTo(118), ' ', kGiB, "XY", 234, 0, {}, {}, 1},
    {"GiBOfBlanksAfterNameNumberOffset", HeadUpTo(42), ' ', kGiB, "XY", {}, {}, {}, {}, 1},
    // NameCode runs over every carriage return to the end, then the numbers
    // once more together.
    {"OnlyCarriageReturns", "", '\r', 256 * kMiB, "", {}, {}, {}, {}, 2},
    {"NulFilled", "", '\0', kGiB, "", {}, {}, {}, {}, 0},
    {"Empty", "", ' ', 0, "", {}, {}, {}, {}, 0},
    // Digits beyond 32 bits end the number as soon as it overflows.
    {"DigitsForMegabytes", HeadUpTo(42), '7', 64 * kMiB, "XY", {}, {}, {}, {}, 0},
    // Leading zeros never overflow: each of the four fields reads them all.
    {"ZerosForMegabytes", HeadUpTo(42), '0', 64 * kMiB, "XY", 0, 0, 0, 0, 4},
    {"CtrlZAfterHeader", HeadUpTo(118), '\x1A', kGiB, "XY", 234, 0, {}, {}, 0},
};

class HostileHeaderRead : public ::testing::TestWithParam<HostileHeader> {};

TEST_P(HostileHeaderRead, BoundedAndRightFields) {
    const HostileHeader& h = GetParam();
    PatternByteSource file(h.head, h.fill, h.length);
    RecordingByteSource source(file);

    const HeaderRead read = ReadHeader(source);

    EXPECT_FALSE(read.readFailed);
    EXPECT_EQ(read.fields.nameCode, h.nameCode);
    EXPECT_EQ(read.fields.nameNumber, h.nameNumber);
    EXPECT_EQ(read.fields.extensionNumber, h.extensionNumber);
    EXPECT_EQ(read.fields.recordCount, h.recordCount);
    EXPECT_EQ(read.fields.formatCode, h.formatCode);
    EXPECT_LE(source.LargestRequest(), kMaxRead);
    EXPECT_LE(source.TotalDelivered(), h.passes * h.length + 5 * kMaxRead)
        << "delivered " << source.TotalDelivered() << " bytes of a file of " << h.length;
}

INSTANTIATE_TEST_SUITE_P(Headers, HostileHeaderRead, ::testing::ValuesIn(kHostileHeaders),
                         [](const auto& info) { return std::string(info.param.name); });

// Real files whose headers give nothing: each fails, keeps its name and bytes.
TEST(HostileFile, FailsAndStays) {
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t sparseLength;  // grown with NULs to this length, without writing them
    } cases[] = {
        {"Empty", "", 0},
        {"SparseGiBOfNuls", "", kGiB},
        {"OnlyCarriageReturns", std::string(kMiB, '\r'), 0},
        {"HeaderThenSparseNuls", HeadUpTo(100), kGiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Str("XY~0234.05");
        test::WriteFile(path, c.bytes);
        if (c.sparseLength > 0) {
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.sparseLength)), 0);
        }
        const std::uint64_t length = std::filesystem::file_size(path);

        const FileReport report = VerifyDataFile(NativeFileSystem(), path);

        EXPECT_FALSE(report.passed);
        EXPECT_TRUE(report.opened);
        EXPECT_EQ(report.judgement.actualSize, static_cast<std::int64_t>(length));
        EXPECT_EQ(report.rename, RenameOutcome::NotNeeded);
        EXPECT_EQ(std::filesystem::file_size(path), length);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

// A path counts up to its first NUL. Judged whole, the text after the NUL
// would make the right name look wrong and the file would be renamed.
TEST(HostilePath, TextAfterNulIsNotPartOfThePath) {
    TempDir dir;
    const std::string path = dir.Str("XY~0234.05");
    const std::string bytes = DataFileBytes(HeaderBytes({"XY", "234", "0", "0", "9"}), 3900);
    test::WriteFile(path, bytes);

    for (const std::string& tail : {std::string("junk"), std::string("/../elsewhere")}) {
        SCOPED_TRACE(tail);
        const FileReport report = VerifyDataFile(NativeFileSystem(), path + '\0' + tail);

        EXPECT_TRUE(report.passed);
        EXPECT_EQ(report.rename, RenameOutcome::NotNeeded);
        EXPECT_EQ(test::ReadFile(path), bytes);
    }
}

// A sparse file can be almost 8 EiB long (tmpfs allows it). With a negative
// RecordCount the size difference then lies beyond 64 bits: no WS_ number can
// be written, so the file fails and keeps its name.
TEST(HostileLength, DifferenceBeyond64BitsLeavesTheFileAlone) {
    constexpr auto kLongest = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::int32_t recordCount;
        std::int64_t length;
        Finding finding;
        std::string newName;
    } cases[] = {
        {std::numeric_limits<std::int32_t>::min(), kLongest, Finding::SizeOutOfRange, ""},
        {-1, kLongest, Finding::SizeOutOfRange, ""},
        {0, kLongest, Finding::Marked, "/obs/XY~0234.05WS_-9223372036854771907"},
        {std::numeric_limits<std::int32_t>::min(), 0, Finding::Marked,
         "/obs/XY~0234.05WS_-25254407696580"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recordCount);
        SCOPED_TRACE(c.length);
        HeaderFields fields;
        fields.nameCode = "XY";
        fields.nameNumber = 234;
        fields.extensionNumber = 0;
        fields.recordCount = c.recordCount;
        fields.formatCode = 9;

        const Judgement j = JudgeDataFile(fields, "/obs/XY~0234.05", c.length, '/');

        EXPECT_EQ(j.finding, c.finding);
        EXPECT_EQ(j.newName, c.newName);
        EXPECT_FALSE(j.passed());
    }
}

}  // namespace
}  // namespace datacheck
