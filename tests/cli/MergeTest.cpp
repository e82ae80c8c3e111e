// SPDX-License-Identifier: GPL-3.0-or-later
// Shards merged into one report: equal to one run over the whole list, and
// refused when the reports do not make up one list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

#include "cli/CliApp.h"
#include "cli/CliFileList.h"
#include "core/run/ShardAssignment.h"
#include "report/TextReport.h"
#include "report/json/JsonReport.h"
#include "report/shard/PackedEntry.h"
#include "report/shard/ShardMerge.h"
#include "report/shard/ShardReport.h"
#include "tests/support/CliRunner.h"
#include "tests/support/RandomBatch.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using namespace report;
using test::RandomBatch;
using test::TempDir;

// Checks the merging of shard reports at two levels. The command-line tests run the whole program
// in process through this helper, store each shard's JSON output in a file and pass the files to
// --merge, comparing output, exit status and message. The other tests call the writer, parser and
// merge functions directly on entries built in memory. A set merges only when its reports share
// one list, one shard count and one mode, and every shard index is there once. The order in which
// the reports are given does not matter.
test::CliOutcome Verifier(const std::vector<std::string>& args) {
    return test::RunCliInProcess(args);
}

// One run over the whole list against its shards, run in any order, and their
// merge: the same report, text and JSON, the same exit status, the same files.
TEST(MergeTest, ShardsMergedEqualOneRunOverManyRandomLists) {
    TempDir dir;
    const auto root = dir.path() / "batch";
    const std::string list = dir.Str("list.txt");
    // The fixed seed makes the sequence of batches, shard counts and shuffles the same on each
    // run, so a failing round can be repeated.
    std::mt19937 random(4242);
    for (int round = 0; round < 20; ++round) {
        const unsigned seed = random();
        const RandomBatch batch(seed, root);
        // Rounds 4, 9, 14 and 19 are dry runs, the other sixteen are real.
        const bool dryRun = round % 5 == 4;
        const std::vector<std::string> common =
            dryRun ? std::vector<std::string>{"--jobs", "2", "--dry-run", "--list", list}
                   : std::vector<std::string>{"--jobs", "2", "--list", list};
        // Puts the shared options after the given ones, so the whole run and its shards differ
        // only in what is passed here.
        const auto with = [&common](std::vector<std::string> args) {
            args.insert(args.end(), common.begin(), common.end());
            return args;
        };

        // A real run renames files, so the batch is made anew before the text run, the JSON run
        // and the shards. Without that, a later run would judge the names an earlier one left
        // behind.
        batch.Make(list);
        const test::CliOutcome textRun = Verifier(with({}));
        // The state after the text run is the reference for the shards. It has to be taken before
        // the next Make puts the files back.
        const auto filesAfter = batch.Snapshot();
        batch.Make(list);
        const test::CliOutcome jsonRun = Verifier(with({"--json"}));

        batch.Make(list);
        // Gives 1 to 5 shards. A count of 1 is worth keeping: the single shard 0/1 must merge to
        // the same report as the plain run.
        const int count = 1 + static_cast<int>(random() % 5);
        std::vector<int> order(static_cast<std::size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        // The shuffled order decides both when a shard runs and where its report stands on the
        // merge command line.
        std::shuffle(order.begin(), order.end(), random);
        std::vector<std::string> merge = {"--merge"};
        for (const int k : order) {
            const std::string shard = std::to_string(k) + "/" + std::to_string(count);
            const test::CliOutcome r = Verifier(with({"--json", "--shard", shard}));
            // A shard may well end with failed or missing entries, so only a usage error, which
            // would leave no report to merge, stops the test.
            ASSERT_NE(r.status, kUsageError) << r.err;
            const std::string report = dir.Str("shard-" + std::to_string(k) + ".json");
            // The stream is a temporary that closes at the end of the statement, so the report is
            // fully written before the merge opens it.
            std::ofstream(std::filesystem::u8path(report), std::ios::binary) << r.out;
            merge.push_back(report);
        }
        const std::string context = "round " + std::to_string(round) + ", seed " +
                                    std::to_string(seed) + ", " + std::to_string(count) +
                                    " shards, " + std::to_string(batch.Size()) + " entries";
        // The shards together must have renamed just what the one run renamed. In a dry round both
        // snapshots show the files untouched.
        EXPECT_EQ(batch.Snapshot(), filesAfter) << context;
        const test::CliOutcome mergedText = Verifier(merge);
        // The text merge has already run, so the same argument list can be extended for the JSON
        // one.
        merge.push_back("--json");
        const test::CliOutcome mergedJson = Verifier(merge);
        EXPECT_EQ(mergedText.out, textRun.out) << context;
        EXPECT_EQ(mergedText.status, textRun.status) << context << ": " << mergedText.err;
        EXPECT_EQ(mergedJson.out, jsonRun.out) << context;
        EXPECT_EQ(mergedJson.status, jsonRun.status) << context;
        EXPECT_TRUE(mergedText.err.empty()) << mergedText.err;
    }
}

// Every fate a file can meet survives the shard report: written, read back
// and written again, the text and JSON lines are the ones the run wrote.
TEST(ShardReportTest, EveryFateReadsBackAsWritten) {
    // Starts from an opened file with a full judgement and lets `setUp` change what sets one fate
    // apart. The sizes fit the names used below: 1179900 expected less 1179968 actual gives the
    // -68 in "WS_-68".
    const auto report = [](auto setUp) {
        FileReport r;
        r.opened = true;
        r.judgement.actualSize = 1179968;
        r.judgement.fields = {"XY", 234, 0, 100, 9};
        r.judgement.expectedSize = 1179900;
        r.judgement.expectedName = "/d/XY~0234.05";
        setUp(r);
        return r;
    };
    const struct {
        const char* name;
        EntryStatus status;
        std::optional<FileReport> report;
    } cases[] = {
        {"passed", EntryStatus::Passed, report([](FileReport& r) {
             r.passed = true;
             r.judgement.finding = Finding::Passed;
         })},
        {"missing", EntryStatus::Missing, std::nullopt},
        {"missing with a reason", EntryStatus::Missing, report([](FileReport& r) {
             // Clears the defaults first: a file that was never opened has no header fields, sizes
             // or expected name to report. The "cannot open" case does the same.
             r = {};
             r.openError = ReasonKind::Folder;
         })},
        {"cannot open", EntryStatus::Failed, report([](FileReport& r) {
             r = {};
             r.openError = Reason::Posix(EACCES);
         })},
        {"cannot read", EntryStatus::Failed, report([](FileReport& r) { r.readFailed = true; })},
        {"cannot read, the system says why", EntryStatus::Failed, report([](FileReport& r) {
             r.readFailed = true;
             r.readError = Reason::Posix(EIO);
         })},
        {"unknown format", EntryStatus::Failed, report([](FileReport& r) {
             r.judgement.fields.formatCode = 10;
             r.judgement.expectedSize.reset();
             r.judgement.expectedName.clear();
             r.judgement.finding = Finding::UnknownFormat;
         })},
        {"incomplete", EntryStatus::Failed, report([](FileReport& r) {
             r.judgement.fields.recordCount.reset();
             r.judgement.expectedSize.reset();
             r.judgement.expectedName.clear();
             r.judgement.finding = Finding::IncompleteHeader;
         })},
        {"bad name code", EntryStatus::Failed,
         report([](FileReport& r) { r.judgement.finding = Finding::UnacceptableNameCode; })},
        {"size out of range", EntryStatus::Failed,
         report([](FileReport& r) { r.judgement.finding = Finding::SizeOutOfRange; })},
        {"renamed", EntryStatus::Failed, report([](FileReport& r) {
             r.judgement.finding = Finding::Marked;
             r.judgement.wrongSize = true;
             r.judgement.newName = "/d/XY~0234.05WS_-68";
             r.rename = RenameOutcome::Renamed;
         })},
        {"target exists", EntryStatus::Failed, report([](FileReport& r) {
             r.judgement.finding = Finding::Marked;
             r.judgement.wrongName = r.judgement.wrongSize = true;
             r.judgement.newName = "/d/XY~0234.05WN_WS_-68";
             r.rename = RenameOutcome::TargetExists;
             r.renameError = Reason::Posix(EEXIST);
         })},
        {"dry run, not UTF-8", EntryStatus::Failed, report([](FileReport& r) {
             r.judgement.finding = Finding::Marked;
             r.judgement.wrongName = true;
             r.judgement.expectedName = "/d\xff/XY~0234.05";
             r.judgement.newName = "/d\xff/XY~0234.05WN_";
             r.rename = RenameOutcome::Skipped;
         })},
    };
    // The entries as the run made them, and as the command line's list holds them.
    std::vector<ReportedEntry> made;
    // The same entries are kept in two forms. `list` goes through the shard report and comes back
    // as `back`, while `made` never leaves memory and serves as the reference.
    CliFileList list;
    for (const auto& c : cases) {
        // The byte 0xFF never occurs in valid UTF-8, so every path here, not just that of the last
        // case, must get through the JSON text without loss.
        const std::string path = std::string("/d\xff/") + c.name;
        // Positions start at 7 and not at 0: the first entry gets 7, the second 8. A reader that
        // numbered the entries itself instead of keeping the stored position would fail the check
        // below. The size is read before the entry is added.
        made.push_back({path, c.status,
                        c.report ? std::make_unique<FileReport>(*c.report) : nullptr,
                        7 + made.size()});
        list.Append(path, made.back().position);
        list.SetStatus(list.Count() - 1, c.status);
        // An entry without a report must stay so on the way through, which is why nothing is
        // attached for the plain "missing" case.
        if (c.report) {
            list.AttachReport(list.Count() - 1, *c.report);
        }
    }
    std::ostringstream shardReport;
    WriteShardReport(list.Reported(), {.failed = 9, .missing = 2}, "   9个文件有问题!", true,
                     {{0, 1}, 19, "0123456789abcdef"}, shardReport);
    std::string error;
    auto read = ParseShardReport(shardReport.str(), "r.json", error);
    // Parsing must succeed before anything else is looked at, since `read` is dereferenced from
    // here on.
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->of.listSize, 19u);
    EXPECT_EQ(read->of.fingerprint, "0123456789abcdef");
    EXPECT_TRUE(read->dryRun);
    CliFileList back;
    for (auto& entry : read->entries) {
        back.Append(entry.caption, entry.position);
        back.SetStatus(back.Count() - 1, entry.status);
        if (entry.report) {
            back.AttachReport(back.Count() - 1, *entry.report);
        }
    }
    // The loop below indexes `back`, `made` and `cases` with one counter, so the counts have to
    // agree first.
    ASSERT_EQ(back.Count(), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        EXPECT_EQ(back.Entry(index).position, made[index].position);
        // Compares two entries by the JSON line each one produces, so a difference in what that
        // line shows fails the test under the case's name.
        const auto dump = [](const ReportedEntry& entry) {
            std::string line;
            AppendFileJson(line, entry);
            return line;
        };
        EXPECT_EQ(dump(back.Entry(index)), dump(made[index])) << cases[i].name;
    }
    std::ostringstream text;
    std::ostringstream textBack;
    // The text report is compared as a whole, which also covers the order in which the entries are
    // written.
    WriteTextReport(EntriesOf(made), "", text);
    WriteTextReport(back.Reported(), "", textBack);
    EXPECT_EQ(textBack.str(), text.str());
}

// Shard reports of one small list, written to files, for the refusals.
class MergeRefusalTest : public testing::Test {
protected:
    void SetUp() override {
        // Each file has its own folder because all eight share one name. That name lacks the zero
        // of XY~0234.05, so each is judged wrongly named and a merge of good reports ends with
        // kSomeFailed.
        for (int f = 0; f < 8; ++f) {
            paths.push_back(dir.WriteFile("f" + std::to_string(f) + "/XY~234.05",
                                          dataheader::HeaderBytes(), dataheader::SizeFor(9, 100)));
        }
        for (int k = 0; k < 3; ++k) {
            // Dry runs leave the files under their names, so all three shards, and the tests after
            // them, still find the paths.
            reports.push_back(Shard(k, 3, paths, true, "shard-" + std::to_string(k) + ".json"));
        }
    }
    // Runs shard `k` of `count` over `list` and returns the path of the stored report. The list is
    // given as plain arguments, and a failed or missing entry is no error here.
    std::string Shard(int k, int count, std::vector<std::string> list, bool dryRun,
                      const std::string& name) {
        std::vector<std::string> args = {"--json", "--shard",
                                         std::to_string(k) + "/" + std::to_string(count)};
        if (dryRun) {
            args.push_back("--dry-run");
        }
        args.insert(args.end(), list.begin(), list.end());
        const test::CliOutcome r = Verifier(args);
        EXPECT_NE(r.status, kUsageError) << r.err;
        return dir.WriteFile(name, r.out);
    }
    TempDir dir;
    std::vector<std::string> paths;
    std::vector<std::string> reports;
};

TEST_F(MergeRefusalTest, ReportsThatAreNotOneListsShardsAreUsageErrors) {
    // One path fewer makes it a different list, although the shard number and count still fit the
    // gap between reports 0 and 2.
    auto otherList = paths;
    otherList.pop_back();
    const std::string foreign = Shard(1, 3, otherList, true, "foreign.json");
    // This run is real and may rename files of its shard. The reports in `reports` were written by
    // SetUp before that, so they are not affected.
    const std::string realRun = Shard(2, 3, paths, false, "real.json");
    const std::string fourShards = Shard(2, 4, paths, true, "of-four.json");
    const std::string plain = dir.WriteFile("plain.json", Verifier({"--json", paths[0]}).out);
    std::string stoppedText;
    {
        std::ifstream in(std::filesystem::u8path(reports[2]));
        stoppedText.assign(std::istreambuf_iterator<char>(in), {});
        // Replacing zero characters inserts the text, here in front of the last "shard" key. If
        // the key were not found, replace would throw std::out_of_range.
        stoppedText.replace(stoppedText.rfind(", \"shard\""), 0, ", \"stopped\": true");
    }
    const std::string stopped = dir.WriteFile("stopped.json", stoppedText);
    // The first 60 characters end in the middle of the JSON, as in a file that was only partly
    // written.
    const std::string cut = dir.WriteFile("cut.json", stoppedText.substr(0, 60));
    const struct {
        const char* name;
        std::vector<std::string> reports;
        std::vector<std::string> named;  // what the message must name
    } cases[] = {
        {"missing", {reports[0], reports[2]}, {"shard 1/3 missing"}},
        {"two missing", {reports[1]}, {"shard 0/3, 2/3 missing"}},
        {"duplicated",
         {reports[0], reports[1], reports[1], reports[2]},
         {reports[1], "both shard 1/3"}},
        {"another list", {reports[0], foreign, reports[2]}, {foreign, "not of the list"}},
        {"real and dry runs", {reports[0], reports[1], realRun}, {realRun, "dry run"}},
        {"other shard count", {reports[0], reports[1], fourShards}, {fourShards}},
        {"not a shard report", {reports[0], reports[1], plain}, {plain, "not a shard"}},
        {"stopped", {reports[0], reports[1], stopped}, {stopped, "stopped"}},
        {"cut short", {reports[0], reports[1], cut}, {cut}},
        {"no file", {reports[0], reports[1], dir.Str("none.json")}, {dir.Str("none.json")}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--merge"};
        args.insert(args.end(), c.reports.begin(), c.reports.end());
        const test::CliOutcome r = Verifier(args);
        EXPECT_EQ(r.status, kUsageError) << c.name;
        // A refused merge must write nothing to standard output, so that no partial report can be
        // taken for a whole one.
        EXPECT_TRUE(r.out.empty()) << c.name;
        for (const auto& word : c.named) {
            EXPECT_NE(r.err.find(word), std::string::npos) << c.name << ": " << r.err;
        }
    }
    // The three reports of one list merge, in any order.
    const test::CliOutcome good = Verifier({"--merge", reports[2], reports[0], reports[1]});
    EXPECT_EQ(good.status, kSomeFailed) << good.err;
}

TEST_F(MergeRefusalTest, MergeTakesNothingButReports) {
    for (const auto& extra : std::vector<std::vector<std::string>>{
             {paths[0]}, {"--shard", "0/3"}, {"--dry-run"}, {"--undo"}, {"--journal", "j"}}) {
        // The three reports alone would merge, so the extra argument is the only possible reason
        // for the refusal.
        std::vector<std::string> args = {"--merge", reports[0], reports[1], reports[2]};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(Verifier(args).status, kUsageError) << extra.front();
    }
}

TEST_F(MergeRefusalTest, AnOptionAfterMergeIsAnOption) {
    const test::CliOutcome before =
        Verifier({"--json", "--merge", reports[0], reports[1], reports[2]});
    ASSERT_EQ(before.status, kSomeFailed) << before.err;
    const test::CliOutcome plain = Verifier({"--merge", reports[0], reports[1], reports[2]});
    const struct {
        std::vector<std::string> args;
        // Refers to the output of `before` or `plain`, both of which outlive the table.
        const std::string& out;
    } cases[] = {
        {{"--merge", "--json", reports[0], reports[1], reports[2]}, before.out},
        {{"--merge", reports[0], "--json", reports[1], reports[2]}, before.out},
        {{"--merge", "--quiet", reports[0], reports[1], reports[2]}, plain.out},
        {{"--merge", "-q", "--json", reports[0], reports[1], reports[2]}, before.out},
    };
    for (const auto& c : cases) {
        const test::CliOutcome r = Verifier(c.args);
        EXPECT_EQ(r.status, kSomeFailed) << c.args[1] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[1];
    }
    // Still a usage error: no report, or a data file before --merge.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--merge"}, {"--merge", "--json"}, {paths[0], "--merge", reports[0]}}) {
        const test::CliOutcome r = Verifier(args);
        EXPECT_EQ(r.status, kUsageError) << args.back();
        EXPECT_TRUE(r.out.empty()) << args.back();
    }
    EXPECT_NE(Verifier({"--merge", "--json"}).err.find("--merge needs a REPORT"),
              std::string::npos);
}

TEST(MergeCountTest, AClaimedShardCountTakesNoMemoryAndNamesAFewMissing) {
    // A report's shard count is its claim: a forged one must not size the
    // merge's table, nor its message.
    const struct {
        int count;
        std::vector<int> given;
        // At most five missing shards are named and the rest are counted. With 5000000 claimed and
        // shards 2 and 0 given, 4999998 are missing: 1, 3, 4, 5 and 6 are named, which leaves
        // 4999993.
        std::string message;
    } cases[] = {
        {2147483647,
         {0},
         "r0: shard 1/2147483647, 2/2147483647, 3/2147483647, 4/2147483647, 5/2147483647 and "
         "2147483641 more missing (1 of 2147483647 reports given)"},
        {5000000,
         {2, 0},
         "r2: shard 1/5000000, 3/5000000, 4/5000000, 5/5000000, 6/5000000 and 4999993 more "
         "missing (2 of 5000000 reports given)"},
        // As many missing as a message names: all of them, as ever.
        {7, {0, 6}, "shard 1/7, 2/7, 3/7, 4/7, 5/7 missing (2 of 7 reports given)"},
        {7, {5}, "r5: shard 0/7, 1/7, 2/7, 3/7, 4/7 and 1 more missing (1 of 7 reports given)"},
    };
    for (const auto& c : cases) {
        std::vector<ShardRecords> reports;
        for (const int k : c.given) {
            ShardRecords& report = reports.emplace_back();
            report.name = "r" + std::to_string(k);
            // All reports of a case agree on list size and fingerprint, so the missing shards are
            // the only thing to refuse.
            report.of = {{k, c.count}, 2, "f"};
        }
        std::string error;
        EXPECT_FALSE(MergeShardReports(std::move(reports), error));
        EXPECT_EQ(error, c.message) << c.count;
    }
}

TEST(MergeOrderTest, FailedEntriesGatherInListOrderAcrossShards) {
    // Entries of different shards interleave in the list: the merge puts the
    // failed ones at the top in list order, as the one run does.
    std::vector<ShardRecords> reports(2);
    // Indexed by list position. Even positions go to shard 0 and odd ones to shard 1, so shard 0
    // holds P0, P2 and P4, and shard 1 holds P1 and P3.
    const EntryStatus statuses[] = {EntryStatus::Passed, EntryStatus::Missing, EntryStatus::Failed,
                                    EntryStatus::Passed, EntryStatus::Failed};
    for (int k = 0; k < 2; ++k) {
        reports[k].name = "r" + std::to_string(k);
        reports[k].of = {{k, 2}, 5, "f"};
    }
    for (std::uint64_t p = 0; p < 5; ++p) {
        ReportedEntry entry;
        entry.caption = "P" + std::to_string(p);
        entry.status = statuses[p];
        entry.position = p;
        // Only a missing entry goes without a file report.
        if (entry.status != EntryStatus::Missing) {
            entry.report = std::make_unique<FileReport>();
            entry.report->passed = entry.status == EntryStatus::Passed;
        }
        // The packed records and their count describe the same entries, so both are advanced
        // together. Positions rise within each shard because the loop walks the list in order.
        AppendPackedEntry(reports[p % 2].records, entry);
        ++reports[p % 2].count;
    }
    std::string error;
    const auto merged = MergeShardReports(std::move(reports), error);
    ASSERT_TRUE(merged) << error;
    std::string order;
    // The number after each caption is the status: 2 failed, 0 passed, 1 missing. Failed entries
    // come first, then passed, then missing, each group in list order.
    merged->VisitEntries(0, merged->Count(), [&order](const ReportedEntry& entry) {
        order += entry.caption + ":" + std::to_string(static_cast<int>(entry.status)) + " ";
    });
    // The worked example of the run: P1 M2 F3 P4 F5 gives F3 F5 P1 P4 M2.
    EXPECT_EQ(order, "P2:2 P4:2 P0:0 P3:0 P1:1 ");
    EXPECT_EQ(merged->result.failed, 2);
    EXPECT_EQ(merged->result.missing, 1);
    // The summary counts the two failed entries and leaves out the missing one.
    EXPECT_EQ(merged->summary, "   2个文件有问题!");
}

}  // namespace
}  // namespace datacheck::cli
