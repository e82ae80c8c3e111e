// SPDX-License-Identifier: GPL-3.0-or-later
// Per-file cost of the pure parts of verification, without any file system.
#include <benchmark/benchmark.h>

#include <string>

#include "core/rule/HeaderReader.h"
#include "core/rule/Judgement.h"
#include "tools/datafile/DataHeader.h"

namespace {

// The header and blanks after it, as far as the reader's first window reaches.
std::string HeaderBytes(const char* code) {
    std::string h = dataheader::HeaderBytes({code, "234", "0", "100", "9"});
    h.resize(4096, ' ');
    return h;
}

void BM_ReadHeader(benchmark::State& state) {
    const std::string bytes = HeaderBytes("XY");
    for (auto _ : state) {
        datacheck::MemoryByteSource source(bytes);
        benchmark::DoNotOptimize(datacheck::ReadHeader(source));
    }
}
BENCHMARK(BM_ReadHeader);

void BM_Judge(benchmark::State& state, const char* nameCode) {
    datacheck::MemoryByteSource source(HeaderBytes(nameCode));
    const auto fields = datacheck::ReadHeader(source).fields;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            datacheck::JudgeDataFile(fields, "/data/obs/XY~234.05", 1179900, '/'));
    }
}
BENCHMARK_CAPTURE(BM_Judge, ascii_name_code, "XY");
BENCHMARK_CAPTURE(BM_Judge, gbk_name_code, "\xB1\xED");

}  // namespace

BENCHMARK_MAIN();
