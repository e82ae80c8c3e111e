// SPDX-License-Identifier: GPL-3.0-or-later
// The merge of shard reports at scale: 1,000,000 entries in 4 shards, read
// from report files as datacheck-cli --merge reads them, merged and written
// as text (and as JSON).
//
//   build/release/merge_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "cli/CliFileList.h"
#include "core/run/ShardAssignment.h"
#include "report/shard/ShardMerge.h"
#include "report/shard/ShardReport.h"

namespace {

using namespace datacheck;
using namespace datacheck::cli;
using namespace datacheck::report;

// Report files of `shards` shards over `size` entries in folders of 2,000
// files: 85 % passed, 10 % failed (renamed), 5 % missing.
std::vector<std::string> WriteReports(const std::filesystem::path& folder, int size, int shards) {
    std::vector<CliFileList> lists(static_cast<std::size_t>(shards));
    std::vector<RunResult> results(static_cast<std::size_t>(shards));
    // Taken over every path in list order, before the split, so all shard reports carry the same
    // fingerprint.
    ListFingerprint whole;
    // The fixed seed gives the same mix of outcomes in every run, which keeps timings comparable.
    std::mt19937 random(1);
    for (int p = 0; p < size; ++p) {
        const std::string dir =
            "/data/batch/g" + std::to_string(p % 7) + "/d" + std::to_string(p / 2000);
        const std::string path = dir + "/XY~0" + std::to_string(p) + ".05";
        whole.Add(path);
        const int k = ShardOf(path, '/', shards);
        CliFileList& list = lists[static_cast<std::size_t>(k)];
        // Stores the position p in the whole list beside the path, since the shard's own index i
        // counts only the entries that fell to shard k.
        list.Append(path, static_cast<std::uint64_t>(p));
        const int i = list.Count() - 1;
        const auto roll = random() % 100;
        // One roll from 0 to 99 settles the outcome: 0 to 4 is missing, 5 to 14 failed, 15 to 99
        // passed. A missing entry gets a status and a count but no file report.
        if (roll < 5) {
            list.SetStatus(i, EntryStatus::Missing);
            ++results[static_cast<std::size_t>(k)].missing;
            continue;
        }
        FileReport r;
        r.opened = true;
        r.judgement.actualSize = 1179900;
        r.judgement.fields = {"XY", p, 0, 100, 9};
        r.judgement.expectedSize = 1179900;
        r.judgement.expectedName = path;
        r.passed = roll >= 15;
        r.judgement.finding = r.passed ? Finding::Passed : Finding::Marked;
        // A failed file is 68 bytes too long, 1179968 instead of 1179900, and its new name ends in
        // that difference.
        if (!r.passed) {
            r.judgement.wrongSize = true;
            r.judgement.actualSize += 68;
            r.judgement.newName = path + "WS_-68";
            r.rename = RenameOutcome::Renamed;
            ++results[static_cast<std::size_t>(k)].failed;
        }
        list.SetStatus(i, r.passed ? EntryStatus::Passed : EntryStatus::Failed);
        list.AttachReport(i, r);
    }
    std::vector<std::string> names;
    for (int k = 0; k < shards; ++k) {
        const auto name = folder / ("shard-" + std::to_string(k) + ".json");
        std::ofstream out(name, std::ios::binary);
        // The size and fingerprint here describe the whole list; only the entries, the result and
        // k differ between the shards.
        WriteShardReport(lists[static_cast<std::size_t>(k)].Reported(),
                         results[static_cast<std::size_t>(k)], "", false,
                         {{k, shards}, static_cast<std::uint64_t>(size), whole.Hex()}, out);
        names.push_back(name.string());
    }
    return names;
}

void BM_Merge(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool json = state.range(1) != 0;
    const auto folder = std::filesystem::temp_directory_path() / "datacheck-merge-bench";
    std::filesystem::create_directories(folder);
    const auto reports = WriteReports(folder, size, 4);
    std::uintmax_t bytes = 0;
    // Summed before the timed loop, so that neither writing the reports nor measuring them counts
    // as merge time.
    for (const auto& r : reports) {
        bytes += std::filesystem::file_size(r);
    }
    for (auto _ : state) {
        // The null device takes the output, so formatting is timed without the cost of a disk.
        std::ofstream sink("/dev/null");
        const MergeOutcome merge = MergeReportFiles(reports);
        // The kind is tested first, because merge.run is read only after a successful merge. About
        // a tenth of the entries were written as failed, so a merged run with none has lost
        // results and its time would mean nothing.
        if (merge.kind != MergeOutcome::Kind::Merged || merge.run->result.failed == 0) {
            state.SkipWithError(merge.kind == MergeOutcome::Kind::Merged
                                    ? "the merged run has no failed file"
                                    : merge.message.c_str());
            // Continuing, not returning, lets the loop end by itself and the report folder below
            // still be removed.
            continue;
        }
        WriteMergedReport(*merge.run, json, sink);
    }
    state.counters["report_MB"] = static_cast<double>(bytes) / 1e6;
    state.SetItemsProcessed(state.iterations() * size);
    std::filesystem::remove_all(folder);
}
// The second argument picks the output: 0 for text, 1 for JSON. Each repetition times a single
// merge, by wall clock, after writing its reports afresh.
BENCHMARK(BM_Merge)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
