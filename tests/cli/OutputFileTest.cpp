// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/app/ReplacingFileBuffer.h"
#include "cli/platform/ReplacingFile.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"

namespace datacheck::cli {
namespace {

using test::RunCliInProcess;
using test::TempDir;

std::string ReadAll(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::set<std::string> NamesIn(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The report --output writes is byte for byte the one standard output gets,
// for every kind of report; FILE's old content is replaced and nothing else
// is left in its folder.
TEST(OutputFileTest, ReportLandsWholeInPlaceOfTheOldFile) {
    TempDir dir;
    const std::string empty = dir.WriteFile("a/empty", "");
    const std::string missing = dir.Str("b/nothing");
    const std::string shard0 = dir.Str("shard0.json");
    const std::string shard1 = dir.Str("shard1.json");
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases{
        {"text run", {"--dry-run", empty, missing}},
        {"json run", {"--dry-run", "--json", empty, missing}},
        {"failures only", {"--dry-run", "--failures-only", empty, missing}},
        {"shard 0", {"--dry-run", "--json", "--shard", "0/2", empty, missing}},
        {"shard 1", {"--dry-run", "--json", "--shard", "1/2", empty, missing}},
    };
    const std::string report = dir.Str("report");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::CliOutcome toStdout = RunCliInProcess(c.args);
        std::ofstream(std::filesystem::u8path(report)) << "the report of an earlier run\n";
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--output", report});
        const test::CliOutcome toFile = RunCliInProcess(args);
        EXPECT_EQ(toFile.status, toStdout.status);
        EXPECT_EQ(toFile.out, "");
        EXPECT_EQ(toFile.err, toStdout.err);
        EXPECT_EQ(ReadAll(report), toStdout.out);
        EXPECT_EQ(NamesIn(dir), (std::set<std::string>{"a", "report"}));
    }

    // Shards written with -o, merged with -o: the merge reads what they wrote.
    for (const auto& [file, which] : {std::pair{shard0, "0/2"}, std::pair{shard1, "1/2"}}) {
        const test::CliOutcome shard =
            RunCliInProcess({"--dry-run", "--json", "-o", file, "--shard", which, empty, missing});
        // Which shard a folder falls to depends on its path: a shard may get
        // no entry, or only the missing one.
        ASSERT_TRUE(shard.status == 0 || shard.status == 1 || shard.status == 3) << shard.err;
    }
    const test::CliOutcome whole = RunCliInProcess({"--dry-run", empty, missing});
    const test::CliOutcome merged = RunCliInProcess({"-o", report, "--merge", shard0, shard1});
    EXPECT_EQ(merged.status, whole.status);
    EXPECT_EQ(merged.out, "");
    EXPECT_EQ(ReadAll(report), whole.out);
}

// No report, or none that could be made: FILE keeps what it held and no
// temporary stays behind.
TEST(OutputFileTest, NoReportLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string empty = dir.WriteFile("empty", "");
    const std::string report = dir.WriteFile("report", "kept\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
    };
    const std::vector<Case> cases{
        {"no paths", {"--output", report}, 2},
        {"refused merge", {"--output", report, "--merge", dir.Str("no-such.json")}, 2},
        {"merge with paths", {"--output", report, "--merge", report, empty}, 2},
        {"folder missing", {"--output", dir.Str("gone/report"), "--dry-run", empty}, 4},
        {"a folder at FILE", {"--output", dir.Str(""), "--dry-run", empty}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::CliOutcome outcome = RunCliInProcess(c.args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(ReadAll(report), "kept\n");
        EXPECT_EQ(NamesIn(dir), (std::set<std::string>{"empty", "report"}));
    }
}

// The file takes FILE's place only at Finish: dropped before, however much
// was written, it leaves FILE and the folder as they were.
TEST(OutputFileTest, ReplacingFileDroppedBeforeFinishLeavesNoTrace) {
    TempDir dir;
    const std::string path = dir.WriteFile("report", "old\n");
    {
        ReplacingFileOpening opening = CreateReplacingFile(path);
        ASSERT_TRUE(opening.file) << opening.error.message();
        ASSERT_FALSE(opening.file->Write(std::string(200000, 'x')));
        EXPECT_EQ(ReadAll(path), "old\n");
        EXPECT_EQ(NamesIn(dir).size(), 2U);  // FILE and its temporary
    }
    EXPECT_EQ(ReadAll(path), "old\n");
    EXPECT_EQ(NamesIn(dir), (std::set<std::string>{"report"}));

    ReplacingFileOpening opening = CreateReplacingFile(path);
    ASSERT_TRUE(opening.file);
    ASSERT_FALSE(opening.file->Write("new\n"));
    ASSERT_FALSE(opening.file->Finish());
    opening.file.reset();
    EXPECT_EQ(ReadAll(path), "new\n");
    EXPECT_EQ(NamesIn(dir), (std::set<std::string>{"report"}));
}

TEST(OutputFileTest, TemporaryIsHiddenBesideTheFile) {
    EXPECT_EQ(ReplacingFileTemporary("out/r.json", "1f", "/"), "out/.r.json.datacheck-1f");
    EXPECT_EQ(ReplacingFileTemporary("r.json", "1f", "/"), ".r.json.datacheck-1f");
    EXPECT_EQ(ReplacingFileTemporary("C:\\out\\r", "1f", "/\\"), "C:\\out\\.r.datacheck-1f");
}

// A file that takes `room` bytes and then fails as a full disk does.
class FullFile final : public ReplacingFile {
public:
    explicit FullFile(std::size_t room) : room_(room) {}
    std::error_code Write(std::string_view bytes) override {
        if (bytes.size() > room_) {
            return std::make_error_code(std::errc::no_space_on_device);
        }
        room_ -= bytes.size();
        written += bytes;
        return {};
    }
    std::error_code Finish() override {
        finished = true;
        return {};
    }
    std::string written;
    bool finished = false;

private:
    std::size_t room_;
};

// The stream fails at the first failed write and keeps that write's error,
// however much is written after it.
TEST(OutputFileTest, BufferKeepsTheFirstWriteError) {
    for (const std::size_t room : {std::size_t{0}, std::size_t{65536}, std::size_t{100000}}) {
        SCOPED_TRACE(room);
        FullFile file(room);
        ReplacingFileBuffer buffer(file);
        std::ostream out(&buffer);
        out << std::string(150000, 'y');
        out << "more" << std::flush;
        EXPECT_FALSE(out);
        EXPECT_EQ(buffer.Error(), std::make_error_code(std::errc::no_space_on_device));
        EXPECT_LE(file.written.size(), room);
    }
    FullFile roomy(1 << 20);
    ReplacingFileBuffer buffer(roomy);
    std::ostream out(&buffer);
    out << std::string(150000, 'y') << 'z' << std::flush;
    EXPECT_TRUE(out);
    EXPECT_EQ(roomy.written, std::string(150000, 'y') + 'z');
}

}  // namespace
}  // namespace datacheck::cli
