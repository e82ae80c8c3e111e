// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the header of arbitrary bytes and compares every field with the plain
// model. The first four bytes of an input stretch the file: a run of one byte
// is put in at a chosen position, long enough to cross the reader's first and
// later windows, so that fields running across window edges get fuzzed too.
//
//   byte 0     where the run goes (clamped to the file's length)
//   bytes 1-2  run length, big-endian v: v & 0x1FFF for v below 0xF000
//              (across the first window), else 65536 + (v & 0xFFF) * 2
//              (across the second); so most inputs stay small and fast
//   byte 3     which byte the run repeats (low three bits)
//   the rest   the file

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/rule/HeaderReader.h"
#include "tests/fuzz/PlainHeaderModel.h"
#include "tests/support/RecordingByteSource.h"

namespace {

using datacheck::HeaderFields;

constexpr char kRunBytes[8] = {' ', '\r', '0', '7', '\n', '\t', '\x1A', '\0'};
// The reader's largest single read; it holds no more than this.
constexpr std::size_t kMaxWindow = 64 * 1024;

std::string StretchedFile(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return std::string(reinterpret_cast<const char*>(data), size);
    }
    const std::string_view body(reinterpret_cast<const char*>(data + 4), size - 4);
    const std::size_t at = std::min<std::size_t>(data[0], body.size());
    const std::size_t v = (std::size_t{data[1]} << 8) | data[2];
    const std::size_t runLength = v < 0xF000 ? (v & 0x1FFF) : 65536 + (v & 0xFFF) * 2;
    std::string file(body.substr(0, at));
    file.append(runLength, kRunBytes[data[3] & 7]);
    file.append(body.substr(at));
    return file;
}

std::string Show(const std::optional<std::int32_t>& n) {
    return n ? std::to_string(*n) : "none";
}

[[noreturn]] void Fail(const char* what, const HeaderFields& got, const HeaderFields& want) {
    std::fprintf(stderr, "%s\n  reader: code(%zu) %s %s %s %s\n  model:  code(%zu) %s %s %s %s\n",
                 what, got.nameCode.size(), Show(got.nameNumber).c_str(),
                 Show(got.extensionNumber).c_str(), Show(got.recordCount).c_str(),
                 Show(got.formatCode).c_str(), want.nameCode.size(), Show(want.nameNumber).c_str(),
                 Show(want.extensionNumber).c_str(), Show(want.recordCount).c_str(),
                 Show(want.formatCode).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = StretchedFile(data, size);
    datacheck::MemoryByteSource memory(file);
    datacheck::test::RecordingByteSource source(memory);
    const datacheck::HeaderRead read = datacheck::ReadHeader(source);
    const HeaderFields want = datacheck::fuzz::ReadHeaderPlainly(file);
    const HeaderFields& got = read.fields;

    if (read.readFailed) {
        Fail("a read from memory was reported as failed", got, want);
    }
    if (got.nameCode != want.nameCode || got.nameNumber != want.nameNumber ||
        got.extensionNumber != want.extensionNumber || got.recordCount != want.recordCount ||
        got.formatCode != want.formatCode) {
        Fail("the reader and the plain model disagree", got, want);
    }
    if (source.LargestRequest() > kMaxWindow) {
        Fail("the reader asked for more than one window at once", got, want);
    }
    // Five fields, each scanned at most once over the file, plus a window of
    // slack per field for reads that start before a seek lands.
    if (source.TotalDelivered() > 5 * (file.size() + kMaxWindow)) {
        Fail("the reader went over the file more often than once per field", got, want);
    }
    return 0;
}
