// Per-file cost of the pure parts of verification, without any file system.
#include <benchmark/benchmark.h>

#include <string>

#include "HeaderReader.h"
#include "Judgement.h"

namespace {

std::string HeaderBytes(const char* code) {
    std::string h(4096, ' ');
    h.replace(10, 2, code);
    h.replace(42, 3, "234");
    h.replace(82, 1, "0");
    h.replace(118, 3, "100");
    h.replace(123, 1, "9");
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
