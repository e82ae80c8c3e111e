#include "CliApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "DataHeader.h"
#include "support/ForwardingFileSystem.h"
#include "support/TempDir.h"

namespace datacheck::cli {
namespace {

using dataheader::HeaderBytes;
using dataheader::SizeFor;
using test::TempDir;
using namespace std::string_literals;

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// The verifier in-process, on real files in a temporary folder.
class CliTest : public testing::Test {
protected:
    CliResult Run(std::vector<std::string> args, const std::string& input = {}) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCli(args, in, out, err, NativeFileSystem());
        return {status, out.str(), err.str()};
    }
    std::string Good(const std::string& name = "XY~0234.05") {
        return dir.WriteFile(name, HeaderBytes(), SizeFor(9, 100));
    }
    std::string WrongName() { return dir.WriteFile("XY~234.05", HeaderBytes(), SizeFor(9, 100)); }
    std::string Missing() { return dir.Str("nothing-here"); }
    TempDir dir;
};

TEST_F(CliTest, TextListsEntriesInFinalOrderWithTheSummary) {
    const std::string good = Good();
    const std::string missing = Missing();
    const std::string wrong = WrongName();
    const CliResult r = Run({good, missing, wrong});
    EXPECT_EQ(r.status, kSomeFailed);
    EXPECT_EQ(r.out, "failed   " + wrong + ": wrong name; renamed to " + dir.Str("XY~0234.05WN_") +
                         "\nmissing  " + missing + "\npassed   " + good + "\n   1个文件有问题!\n");
    EXPECT_TRUE(r.err.empty());
}

TEST_F(CliTest, ExitStatusTellsFailedFromMissing) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"all passed", {Good()}, kAllPassed},
        {"some missing", {Good(), Missing()}, kSomeMissing},
        {"missing and failed", {Missing(), WrongName()}, kSomeFailed},
        {"no paths", {}, kUsageError},
        {"unknown option", {"--frobnicate", Good()}, kUsageError},
        {"unreadable list", {"--list", dir.Str("no-such-list")}, kUsageError},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args).status, c.status) << c.name;
    }
}

TEST_F(CliTest, UsageErrorsVerifyNothing) {
    WrongName();
    const auto before = dir.Snapshot();
    const CliResult r = Run({dir.Str("XY~234.05"), "--list", dir.Str("no-such-list")});
    EXPECT_EQ(r.status, kUsageError);
    EXPECT_NE(r.err.find("no-such-list"), std::string::npos);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(dir.Snapshot(), before);
}

TEST_F(CliTest, HelpIsNoError) {
    const CliResult r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--dry-run"), std::string::npos);
}

TEST_F(CliTest, ListFilesAndStandardInputFollowTheArguments) {
    const std::string a = Good("XY~0234.05");
    const std::string b = Missing();
    const std::string c = dir.Str("also-missing");
    dir.WriteFile("list.txt", b + "\r\n\r\n" + c + "\n");
    const CliResult r = Run({"--json", a, "--list", dir.Str("list.txt"), "--list", "-"},
                            "\n" + a + std::string("\0tail", 5) + "\n");
    ASSERT_EQ(r.status, kSomeMissing) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    std::vector<std::string> paths;
    for (const auto& f : json["files"]) {
        paths.push_back(f["path"]);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{a, b, c, a}));
}

// A list as Windows PowerShell writes it: UTF-16, little-endian, with a mark.
std::string Utf16List(const std::vector<std::string>& paths) {
    std::string bytes = "\xFF\xFE";
    for (const auto& path : paths) {
        const std::u16string wide =
            std::filesystem::path(std::u8string(path.begin(), path.end())).u16string() + u"\r\n";
        for (const char16_t unit : wide) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    }
    return bytes;
}

TEST_F(CliTest, ListsInOtherEncodingsNameTheSameFiles) {
    const std::string good = Good("观测/XY~0234.05");
    dir.WriteFile("utf8-mark.txt", "\xEF\xBB\xBF" + good + "\r\n");
    dir.WriteFile("utf16.txt", Utf16List({good, good}));
    const CliResult r = Run({"--dry-run", "--json", "--list", dir.Str("utf8-mark.txt"), "--list",
                             dir.Str("utf16.txt")});
    ASSERT_EQ(r.status, kAllPassed) << r.out << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["files"].size(), 3U);

    dir.WriteFile("broken.txt", Utf16List({good}) + "\x00\xD8"s);  // an unpaired surrogate
    const CliResult broken = Run({"--list", dir.Str("broken.txt")});
    EXPECT_EQ(broken.status, kUsageError);
    EXPECT_NE(broken.err.find("UTF-16"), std::string::npos);
    EXPECT_EQ(broken.out, "");
}

TEST_F(CliTest, JsonDescribesEveryFile) {
    const std::string good = Good();
    const std::string wrong = WrongName();
    const std::string unknown = dir.WriteFile("odd", HeaderBytes({"XY", "1", "0", "0", "10"}), 200);
    const std::string missing = Missing();
    const CliResult r = Run({"--json", good, wrong, unknown, missing});
    ASSERT_EQ(r.status, kSomeFailed);
    const auto json = nlohmann::json::parse(r.out);

    EXPECT_EQ(json["failed"], 2);
    EXPECT_EQ(json["missing"], 1);
    EXPECT_EQ(json["summary"], "   2个文件有问题!");
    const auto& files = json["files"];
    ASSERT_EQ(files.size(), 4u);

    EXPECT_EQ(files[0]["path"], wrong);
    EXPECT_EQ(files[0]["status"], "failed");
    EXPECT_EQ(files[0]["expected_name"], dir.Str("XY~0234.05"));
    EXPECT_EQ(files[0]["expected_size"], SizeFor(9, 100));
    EXPECT_EQ(files[0]["actual_size"], SizeFor(9, 100));
    EXPECT_EQ(files[0]["new_name"], dir.Str("XY~0234.05WN_"));
    EXPECT_EQ(files[0]["renamed"], true);
    EXPECT_EQ(files[0]["reason"], "wrong name");

    EXPECT_EQ(files[1]["path"], unknown);
    EXPECT_EQ(files[1]["format_code"], 10);
    EXPECT_FALSE(files[1].contains("expected_name"));
    EXPECT_FALSE(files[1].contains("new_name"));
    EXPECT_EQ(files[1]["reason"], "unknown format code 10");

    EXPECT_EQ(files[2]["path"], good);
    EXPECT_EQ(files[2]["status"], "passed");
    EXPECT_FALSE(files[2].contains("reason"));

    EXPECT_EQ(files[3]["status"], "missing");
    EXPECT_FALSE(files[3].contains("actual_size"));
}

TEST_F(CliTest, DryRunTouchesNothing) {
    WrongName();
    dir.WriteFile("XY~0235.05", HeaderBytes({"XY", "235", "0", "100", "9"}), 200);
    const auto before = dir.Snapshot();
    const CliResult r = Run({"--dry-run", "--json", dir.Str("XY~234.05"), dir.Str("XY~0235.05")});
    EXPECT_EQ(r.status, kSomeFailed);
    EXPECT_EQ(dir.Snapshot(), before);
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["files"][0]["renamed"], false);
    EXPECT_EQ(json["files"][1]["new_name"],
              dir.Str("XY~0235.05WS_" + std::to_string(SizeFor(9, 100) - 200)));
}

TEST_F(CliTest, ExistingTargetIsNeverReplaced) {
    const std::string wrong = WrongName();
    dir.WriteFile("XY~0234.05WN_", "precious");
    const auto before = dir.Snapshot();
    const CliResult r = Run({wrong});
    EXPECT_EQ(r.status, kSomeFailed);
    EXPECT_EQ(dir.Snapshot(), before);
    EXPECT_NE(r.out.find("not renamed to " + dir.Str("XY~0234.05WN_")), std::string::npos);
}

TEST_F(CliTest, JsonStaysValidForPathsThatAreNotUtf8) {
    const CliResult r = Run({"--json", dir.Str("bad\xFF\xFEname")});
    EXPECT_EQ(r.status, kSomeMissing);
    const auto json = nlohmann::json::parse(r.out);  // throws on invalid UTF-8
    EXPECT_EQ(json["files"][0]["status"], "missing");
}

}  // namespace
}  // namespace datacheck::cli

namespace datacheck::cli {
namespace {

// The native file system as a platform that names its files with "\". The
// readers of a run ask from their own threads, hence the lock.
class BackslashFileSystem final : public test::ForwardingFileSystem {
public:
    bool IsRegularFile(const std::string& path) override {
        const std::lock_guard lock(checkedLock);
        checked.push_back(path);
        return false;
    }
    char FolderSeparator() const override { return '\\'; }
    std::mutex checkedLock;
    std::vector<std::string> checked;
};

TEST(CliPaths, SlashesBecomeThePlatformsSeparator) {
    BackslashFileSystem fs;
    std::istringstream in("D:/obs/b.05\r\n");
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        RunCli({"--json", "--list", "-", "E:/XY-07.3", R"(D:\obs/a.05)"}, in, out, err, fs);
    EXPECT_EQ(status, kSomeMissing) << err.str();
    std::sort(fs.checked.begin(), fs.checked.end());
    EXPECT_EQ(fs.checked,
              (std::vector<std::string>{R"(D:\obs\a.05)", R"(D:\obs\b.05)", R"(E:\XY-07.3)"}));
    EXPECT_EQ(nlohmann::json::parse(out.str())["files"][0]["path"], R"(E:\XY-07.3)");
}

}  // namespace
}  // namespace datacheck::cli
