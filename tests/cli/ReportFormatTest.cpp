// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/CliApp.h"
#include "report/ShownPath.h"
#include "report/json/Base64.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using report::Base64;
using report::ShownPath;
using test::CliOutcome;
using test::RunCliInProcess;

#ifndef _WIN32  // names that are not UTF-8, or hold control characters, are POSIX's
// Checks what the command line prints, by running it in process. Paths that hold a newline must
// not break the text report into extra lines, and paths that are not UTF-8 must be recoverable
// from the JSON report through Base64 fields beside the readable ones. The version and help texts
// are checked on every platform.
TEST(ReportOutput, TextKeepsEveryEntryOnItsOwnLine) {
    test::TempDir dir;
    // A wrong name whose folder holds a newline: both its path and its new name.
    const std::string wrong =
        dir.WriteFile("x\ny/XY~234.05", dataheader::HeaderBytes(), dataheader::SizeFor(9, 100));
    // Printed raw, this missing path would add a line that reads as a passed entry.
    const std::string fake = dir.Str("gone\npassed   /etc/passwd");
    const CliOutcome r = RunCliInProcess({wrong, fake});
    ASSERT_EQ(r.status, kSomeFailed) << r.err;
    const std::string folder = ShownPath(dir.Str("x\ny"));
    EXPECT_EQ(r.out, "failed   " + ShownPath(wrong) + ": wrong name; renamed to " +
                         ShownPath(dir.Str("x\ny/XY~0234.05WN_")) + "\nmissing  " +
                         ShownPath(fake) + "\n   1个文件有问题!\n");
    // One line for each of the two entries and one for the count. The expected text above is
    // itself built with ShownPath, so it would still match if newlines were left in; raw paths
    // would give 6 here.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
}

// Two names differ only in an invalid byte, 0xFF or 0xFE, and a third is plain. The expected name
// has the padded number alone, while the new name also carries the WN_ ending.
TEST(ReportOutput, JsonKeepsTheExactBytesOfNamesThatAreNotUtf8) {
    test::TempDir dir;
    const std::string first =
        dir.WriteFile("bad\xFF/XY~234.05", dataheader::HeaderBytes(), dataheader::SizeFor(9, 100));
    const std::string second = dir.Str("bad\xFE");
    const std::string plain = dir.Str("plain");
    const CliOutcome r = RunCliInProcess({"--json", first, second, plain});
    ASSERT_EQ(r.status, kSomeFailed) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    const auto& files = json["files"];
    ASSERT_EQ(files.size(), 3U);
    EXPECT_EQ(files[0]["path_bytes"], Base64(first));
    EXPECT_EQ(files[0]["expected_name_bytes"], Base64(dir.Str("bad\xFF/XY~0234.05")));
    EXPECT_EQ(files[0]["new_name_bytes"], Base64(dir.Str("bad\xFF/XY~0234.05WN_")));
    EXPECT_EQ(files[1]["path_bytes"], Base64(second));
    // A path that is valid UTF-8 gets no bytes field.
    EXPECT_FALSE(files[2].contains("path_bytes"));
    // The replacement characters alone would not tell the two apart.
    EXPECT_EQ(files[0]["path"], dir.Str("bad\xEF\xBF\xBD/XY~234.05"));
    EXPECT_EQ(json["dry_run"], false);
}
#endif

TEST(ReportOutput, VersionAndHelp) {
    const CliOutcome version = RunCliInProcess({"--version"});
    EXPECT_EQ(version.status, kAllPassed);
    // The macro must be a string literal, as it is joined to its neighbours at compile time.
    EXPECT_EQ(version.out, "datacheck-cli " DATACHECK_VERSION "\n");

    const CliOutcome help = RunCliInProcess({"--help"});
    EXPECT_EQ(help.status, kAllPassed);
    // One list file per --list: a name after it is a data file.
    EXPECT_NE(help.out.find("--list FILE "), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("FILE ..."), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_NE(help.out.find("4 the report could not be written"), std::string::npos);
}

}  // namespace
}  // namespace datacheck::cli
