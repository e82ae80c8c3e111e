// SPDX-License-Identifier: GPL-3.0-or-later
// Shard reports read in parts side by side: the same records as reading each
// whole, and the same verdict on every report that is not as its writer
// writes it.
#include <gtest/gtest.h>
#ifdef __linux__
#include <unistd.h>
#endif

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

#include "report/shard/ShardFileReading.h"
#include "report/shard/ShardReport.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"

namespace datacheck::report {
namespace {

using test::TempDir;

// A shard's report as its writer writes it: `count` entries whose paths are
// long, Chinese or not UTF-8, a tenth failed and renamed, a tenth missing.
std::string WrittenReport(int count, bool stopped = false) {
    std::vector<ReportedEntry> entries;
    for (int i = 0; i < count; ++i) {
        const std::string folder = i % 3 == 0   ? "/数据/批次"
                                   : i % 3 == 1 ? "/d\xff\xfe/x"
                                                : "/data/" + std::string(90, 'a');
        const std::string path = folder + "/XY~0" + std::to_string(i) + ".05";
        ReportedEntry& entry = entries.emplace_back();
        entry.caption = path;
        entry.position = static_cast<std::uint64_t>(3 * i);
        if (i % 10 == 9) {
            entry.status = EntryStatus::Missing;
            continue;
        }
        FileReport r;
        r.opened = true;
        r.judgement.fields = {"XY", i, 0, 100, 9};
        r.judgement.actualSize = r.judgement.expectedSize.emplace(1179900);
        r.judgement.expectedName = path;
        r.passed = i % 10 != 0;
        r.judgement.finding = r.passed ? Finding::Passed : Finding::Marked;
        if (!r.passed) {
            r.judgement.wrongSize = true;
            r.judgement.actualSize += 68;
            r.judgement.newName = path + "WS_-68";
            r.rename = RenameOutcome::Renamed;
        }
        entry.status = r.passed ? EntryStatus::Passed : EntryStatus::Failed;
        entry.report = std::make_unique<FileReport>(std::move(r));
    }
    std::ostringstream out;
    WriteShardReport(
        EntriesOf(entries), {.failed = count / 10, .missing = count / 10, .stopped = stopped},
        "   有问题!", false, {{1, 4}, static_cast<std::uint64_t>(3 * count), "00ff"}, out);
    return out.str();
}

// What reading gave, in one text: the records and what they cover, or why not.
std::string Outcome(const ShardFileOutcome& read) {
    if (!read.report) {
        return "refused: " + read.error;
    }
    const ShardRecords& r = *read.report;
    std::ostringstream told;
    told << r.name << ' ' << r.of.shard.index << '/' << r.of.shard.count << ' ' << r.of.listSize
         << ' ' << r.of.fingerprint << (r.dryRun ? " dry" : "") << (r.stopped ? " stopped" : "")
         << ' ' << r.count << " entries, records of " << r.records.size() << " bytes "
         << std::hash<std::string>{}(r.records);
    return told.str();
}

class ReportInPartsTest : public ::testing::Test {
protected:
    std::string Write(const std::string& text) {
        const std::string name = dir_.Str("report-" + std::to_string(++written_) + ".json");
        std::ofstream(std::filesystem::u8path(name), std::ios::binary) << text;
        return name;
    }
    // Read in parts of `partBytes` and read whole: the outcomes, which must agree.
    static std::pair<std::string, std::string> InPartsAndWhole(const std::string& name,
                                                               std::uint64_t partBytes) {
        return {Outcome(ReadShardReportFiles({name}, partBytes).front()),
                Outcome(ReadShardReportFiles({name}, UINT64_MAX / 4).front())};
    }

    TempDir dir_;
    int written_ = 0;
};

TEST_F(ReportInPartsTest, PartsOfAnySizeReadAsTheWholeReport) {
    const std::string report = WrittenReport(600);
    ASSERT_GT(report.size(), 100000u);
    const std::string name = Write(report);
    // From parts about a line long to parts of about half the report.
    for (const std::uint64_t partBytes : {257ull, 700ull, 4096ull, 30011ull, 60000ull}) {
        const auto [inParts, whole] = InPartsAndWhole(name, partBytes);
        EXPECT_EQ(inParts, whole) << "parts of " << partBytes << " bytes";
        EXPECT_NE(whole.find("600 entries"), std::string::npos) << whole;
    }
}

TEST_F(ReportInPartsTest, SeveralReportsKeepTheirOrderAndTheirOwnVerdicts) {
    const std::vector<std::string> names = {Write(WrittenReport(300)), Write("{\"files\": ["),
                                            dir_.Str("absent.json"), Write(WrittenReport(7, true)),
                                            Write(WrittenReport(450))};
    const auto inParts = ReadShardReportFiles(names, 2000);
    const auto whole = ReadShardReportFiles(names, UINT64_MAX / 4);
    ASSERT_EQ(inParts.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(Outcome(inParts[i]), Outcome(whole[i])) << names[i];
    }
    EXPECT_TRUE(inParts[0].report && inParts[4].report && inParts[3].report->stopped);
    EXPECT_FALSE(inParts[1].report || inParts[2].report);
}

// Reports changed after they were written, or written another way: each
// either reads as it does whole or is refused with the same reason.
TEST_F(ReportInPartsTest, AReportNotAsItsWriterWritesItGetsTheWholeVerdict) {
    const std::string base = WrittenReport(400);
    const auto replaced = [&base](const std::string& from, const std::string& to,
                                  std::size_t after = 0) {
        std::string text = base;
        const auto at = text.find(from, after);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::string tail = base.substr(base.rfind("\n], \"failed\""));
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"stopped before the files", replaced("\"files\": [", "\"stopped\": true, \"files\": [")},
        {"the shard before the files",
         replaced("\"files\": [", "\"shard\": {\"index\":3,\"count\":4}, \"files\": [")},
        {"an array of the writer's lines before the files",
         replaced("\"files\": [", "\"notes\": [\n  {\"a\":1},\n  {\"b\":2}\n], \"files\": [")},
        {"written before reports said their format", replaced("{\"format\": 1, ", "{")},
        {"a later format", replaced("{\"format\": 1, ", "{\"format\": 2, ")},
        {"the format after the files", replaced(tail, "\n], \"format\": 2" + tail.substr(2))},
        {"a broken entry in the middle",
         replaced("\"status\":\"passed\"", "\"status\":\"pass\"", base.size() / 2)},
        {"a member cut in the middle",
         replaced("\"actual_size\":", "\"actual_size\"", base.size() / 2)},
        {"an entry that is not an object", replaced("\n  {", "\n  7,\n  {", base.size() / 2)},
        {"cut short", base.substr(0, base.size() * 3 / 5)},
        {"a second files array after the first",
         replaced(tail,
                  "\n], \"files\": [\n  {\"path\":\"/x\",\"status\":\"missing\","
                  "\"position\":1}" +
                      tail)},
        {"stopped between two files arrays",
         replaced(tail,
                  "\n], \"stopped\": true, \"files\": [\n  {\"path\":\"/x\","
                  "\"status\":\"missing\",\"position\":1}" +
                      tail)},
        {"blanks and lines of its own",
         replaced("{\"format\": 1, \"files\": [", "{\n  \"format\":\n  1,\n  \"files\":\n  [\n  ")},
    };
    for (const auto& c : cases) {
        const std::string name = Write(c.text);
        for (const std::uint64_t partBytes : {700ull, 5000ull}) {
            const auto [inParts, whole] = InPartsAndWhole(name, partBytes);
            EXPECT_EQ(inParts, whole) << c.what << ", parts of " << partBytes << " bytes";
        }
    }
}

#ifdef __linux__
TEST_F(ReportInPartsTest, AReportFromAPipeIsReadAsAStream) {
    // As bash's --merge <(ssh host cat r.json) gives it: no file to read at
    // offsets, nor to ask again.
    const std::string report = WrittenReport(20);
    ASSERT_LT(report.size(), 16384u);  // within what a pipe holds unread
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], report.data(), report.size()), static_cast<ssize_t>(report.size()));
    ::close(ends[1]);
    const std::string name = "/dev/fd/" + std::to_string(ends[0]);
    const std::string told = Outcome(ReadShardReportFiles({name}, 700).front());
    ::close(ends[0]);
    const std::string written = Outcome(ReadShardReportFiles({Write(report)}).front());
    EXPECT_EQ(told.substr(told.find(' ')), written.substr(written.find(' ')));
}
#endif

// Renames another version of a report over it while it is read, as a shard
// run again writes its report (a temporary name, then a rename): at the
// first read from each descriptor opened for it, `times` times in all, the
// versions in turn.
class ReplacingFileSystem final : public test::ForwardingFileSystem {
public:
    ReplacingFileSystem(std::string name, std::vector<std::string> versions, int times)
        : name_(std::move(name)), versions_(std::move(versions)), times_(times) {}

    OpenResult OpenForReading(const std::string& path) override {
        OpenResult opened = ForwardingFileSystem::OpenForReading(path);
        if (opened.file && path == name_) {
            opened.file = std::make_unique<Replaced>(std::move(opened.file), *this);
        }
        return opened;
    }
    int Replacements() const { return replaced_; }
    // Windows (and Wine) may refuse to rename over a file that is open:
    // there a report cannot change while it is read.
    bool Refused() const { return refused_; }

private:
    class Replaced final : public OpenFile {
    public:
        Replaced(std::unique_ptr<OpenFile> file, ReplacingFileSystem& fs)
            : file_(std::move(file)), fs_(fs) {}
        std::int64_t Size() const override { return file_->Size(); }
        std::optional<FileIdentity> Identity() const override { return file_->Identity(); }
        std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override {
            const auto read = file_->ReadAt(offset, buffer);
            if (!first_.exchange(true)) {
                fs_.Replace();
            }
            return read;
        }

    private:
        std::unique_ptr<OpenFile> file_;
        ReplacingFileSystem& fs_;
        std::atomic<bool> first_{false};
    };

    void Replace() {
        const std::lock_guard lock(mutex_);
        if (replaced_ == times_) {
            return;
        }
        const std::string& text =
            versions_[static_cast<std::size_t>(replaced_++) % versions_.size()];
        const std::filesystem::path path = std::filesystem::u8path(name_);
        std::filesystem::path temporary = path;
        temporary += ".new";
        std::ofstream(temporary, std::ios::binary) << text;
        std::error_code error;
        std::filesystem::rename(temporary, path, error);
        if (error) {
            refused_ = true;
            std::filesystem::remove(temporary, error);
        }
    }

    std::string name_;
    std::vector<std::string> versions_;
    int times_;
    std::mutex mutex_;
    int replaced_ = 0;
    bool refused_ = false;
};

TEST_F(ReportInPartsTest, AReportReplacedWhileReadIsReadAgainOrRefused) {
    // Two versions of one length: only the file's identity tells them apart.
    // The paths that are UTF-8 change (the others have their bytes beside).
    const std::string first = WrittenReport(400);
    std::string second = first;
    for (const std::string from : {"a/XY~0", "次/XY~0"}) {
        std::string to = from;
        to.replace(to.find("XY"), 2, "XZ");
        for (auto at = second.find(from); at != std::string::npos; at = second.find(from, at)) {
            second.replace(at, from.size(), to);
        }
    }
    ASSERT_EQ(first.size(), second.size());
    const std::string name = Write(first);
    const std::string secondName = Write(second);
    const std::string wanted[] = {
        Outcome(ReadShardReportFiles({name}).front()),
        Outcome(ReadShardReportFiles({secondName}).front()),
    };
    ASSERT_NE(wanted[0].substr(wanted[0].find(' ')), wanted[1].substr(wanted[1].find(' ')));
    for (const std::uint64_t partBytes : {std::uint64_t{700}, std::uint64_t{UINT64_MAX / 4}}) {
        for (const int times : {1, 2, 3}) {
            std::ofstream(std::filesystem::u8path(name), std::ios::binary) << first;
            ReplacingFileSystem fs(name, {second, first}, times);
            const ShardFileOutcome read = ReadShardReportFiles({name}, partBytes, fs).front();
            const std::string told = Outcome(read);
            if (fs.Refused()) {
                GTEST_SKIP() << "this system renames nothing over an open file";
            }
            EXPECT_EQ(fs.Replacements(), times);
            if (times == 3) {
                // Changed each time: refused, named.
                EXPECT_EQ(told, "refused: " + name + ": changed each of the 3 times it was read");
                continue;
            }
            // The version that stood still, read whole: never a mix of two.
            const std::string& stood = wanted[times % 2];
            EXPECT_EQ(told.substr(told.find(' ')), stood.substr(stood.find(' ')))
                << times << " replacements, parts of " << partBytes << " bytes";
        }
    }
}

}  // namespace
}  // namespace datacheck::report
