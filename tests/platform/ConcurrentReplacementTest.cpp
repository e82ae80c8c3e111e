// SPDX-License-Identifier: GPL-3.0-or-later
// Another program replaces files, each in one step, while a run reads ahead
// and renames: no file may end up renamed by a header it no longer has.

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "core/run/VerificationRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/MemoryFileList.h"
#include "tests/support/StandInHost.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck {
namespace {

using dataheader::HeaderBytes;
using dataheader::HeaderText;
using test::TempDir;

constexpr int kFiles = 2000;

// Format 11, no records: 2132 bytes that belong under "XY-<number>.05".
std::string Content(int number) {
    std::string bytes = HeaderBytes(
        HeaderText{.nameNumber = std::to_string(number), .recordCount = "0", .formatCode = "11"});
    bytes.resize(2132, '.');
    return bytes;
}

// Reads the number back out of the 40 bytes at offset 42; stoi skips leading blanks and stops at
// the first character that is no digit.
int NumberIn(const std::string& bytes) {
    return std::stoi(bytes.substr(42, 40));
}

TEST(ConcurrentReplacement, NoFileIsRenamedByAHeaderItNoLongerHas) {
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i) {
        paths.push_back(dir.Str("f" + std::to_string(i)));
        // First versions carry 10000 to 11999 and replacements 50000 to 51999. The ranges do not
        // overlap, so a number tells which version a header came from.
        test::WriteFile(paths.back(), Content(10000 + i));
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<int> order(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));

    std::atomic<bool> runDone{false};
    std::atomic<int> replaced{0};
    test::MemoryFileList list(paths);
    test::StandInHost host;
    // Each new version is written aside and renamed over the old one.
    std::thread other([&] {
        const std::string aside = dir.Str("aside");
        for (const int i : order) {
            if (runDone.load()) {
                break;
            }
            test::WriteFile(aside, Content(50000 + i));
            // The rename also succeeds when the run has already moved the file away. Then "f7"
            // appears again, holding 50007, beside the renamed file.
            if (::rename(aside.c_str(), paths[i].c_str()) == 0) {
                ++replaced;
            }
        }
    });
    RunVerification(list, host, NativeFileSystem());
    runDone.store(true);
    // The folder must be at rest before the snapshot, and the thread uses locals of this test by
    // reference.
    other.join();

    int renamedWrongly = 0;
    int renamed = 0;
    for (const auto& [name, bytes] : dir.Snapshot()) {
        if (name == "aside" || name.starts_with("f")) {
            continue;  // not renamed
        }
        ++renamed;
        // If the run read 10007 from "f7" and renamed it after the replacement, XY-10007.05WN_
        // would hold 50007 and be counted here.
        if (name != "XY-" + std::to_string(NumberIn(bytes)) + ".05WN_") {
            ++renamedWrongly;
            ADD_FAILURE() << name << " holds the header of number " << NumberIn(bytes);
        }
    }
    std::cout << replaced.load() << " files replaced during the run, " << renamed << " renamed, "
              << renamedWrongly << " of them by a header they no longer had\n";
    EXPECT_EQ(renamedWrongly, 0);
    // Without a single renamed file the check above would pass without having tested anything.
    EXPECT_GT(renamed, 0);
}

}  // namespace
}  // namespace datacheck
