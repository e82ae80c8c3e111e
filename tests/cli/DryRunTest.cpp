// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>

#include "cli/CliApp.h"
#include "core/run/dryrun/DryRunFileSystem.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using dataheader::HeaderBytes;
using dataheader::SizeFor;
using test::TempDir;

const std::int64_t kSize = SizeFor(9, 100);

struct Folder {
    const char* name;
    std::function<void(const TempDir&)> make;
    std::vector<std::string> listed;  // relative to the folder
    friend void PrintTo(const Folder& f, std::ostream* os) { *os << f.name; }
};

void WrongName(const TempDir& dir, const std::string& name = "XY~234.05") {
    dir.WriteFile(name, HeaderBytes(), kSize);
}

// Every rename's target and source matter here: the run's own renames decide
// what later entries find.
const Folder kFolders[] = {
    {"listed twice", [](const TempDir& d) { WrongName(d); }, {"XY~234.05", "XY~234.05"}},
    {"a rename creates a listed name",
     [](const TempDir& d) { WrongName(d); },
     {"XY~0234.05WN_", "XY~234.05", "XY~0234.05WN_"}},
    {"two renames want one name",
     [](const TempDir& d) {
         WrongName(d);
         WrongName(d, "XY~00234.05");
     },
     {"XY~234.05", "XY~00234.05"}},
    {"a rename frees the name another takes",
     [](const TempDir& d) {
         d.WriteFile("XY~0234.05WN_", HeaderBytes(), kSize + 1);
         WrongName(d);
     },
     {"XY~0234.05WN_", "XY~234.05"}},
    {"a file stands at the new name",
     [](const TempDir& d) {
         WrongName(d);
         d.WriteFile("XY~0234.05WN_", "precious");
     },
     {"XY~234.05"}},
    {"a folder stands at the new name",
     [](const TempDir& d) {
         WrongName(d);
         std::filesystem::create_directories(d.Str("XY~0234.05WN_"));
     },
     {"XY~234.05", "XY~0234.05WN_"}},
    {"another spelling of a renamed path",
     [](const TempDir& d) {
         d.WriteFile("sub/XY~0235.05", HeaderBytes({"XY", "235", "0", "100", "9"}), kSize + 1);
     },
#ifndef _WIN32
     {"sub/XY~0235.05", "sub/./XY~0235.05", "sub//XY~0235.05", "sub/XY~0235.05WS_-1"}},
#else
     // Under Wine the real run may still find and open the file under another
     // spelling ("sub\.\", "sub\\") after it was renamed, and only the
     // rename says it is gone; which it does varies from run to run, so no
     // prediction can follow it. Other spellings are left to the POSIX run.
     {"sub/XY~0235.05", "sub/XY~0235.05WS_-1"}},
#endif
    {"many passing files after the renames",
     [](const TempDir& d) {
         WrongName(d);
         d.WriteFile("XY~0234.05", HeaderBytes(), kSize);
     },
     [] {
         std::vector<std::string> listed = {"XY~234.05", "XY~0234.05WN_", "XY~234.05"};
         listed.insert(listed.end(), 300, "XY~0234.05");
         listed.push_back("XY~0234.05WN_");
         return listed;
     }()},
    {"many names that earlier renames took and freed",
     [](const TempDir& d) {
         // Small files: each run's snapshot of the folder reads them all.
         const std::int64_t size = SizeFor(9, 1);
         for (int k = 100; k < 700; ++k) {
             const std::string number = std::to_string(k);
             const std::string header = HeaderBytes({"XY", number, "0", "1", "9"});
             d.WriteFile("XY~" + number + ".05", header, size);
             if (k % 3 == 0) {
                 // Of the wrong size: moves on first, freeing the name taken next.
                 d.WriteFile("XY~0" + number + ".05WN_", header, size + 1);
             }
         }
     },
     [] {
         // Each name asked again after the rename that gave or freed it, most
         // of them long after, when the readers have read far ahead.
         std::vector<std::string> listed;
         for (int k = 100; k < 700; ++k) {
             const std::string number = std::to_string(k);
             if (k % 3 == 0) {
                 listed.push_back("XY~0" + number + ".05WN_");
             }
             listed.push_back("XY~" + number + ".05");
             if (k % 5 == 0) {
                 listed.push_back("XY~0" + number + ".05WN_");
             }
         }
         for (int k = 100; k < 700; ++k) {
             const std::string number = std::to_string(k);
             listed.push_back("XY~0" + number + ".05WN_");
             listed.push_back("XY~" + number + ".05");
             if (k % 3 == 0) {
                 listed.push_back("XY~0" + number + ".05WN_WS_-1");
             }
         }
         return listed;
     }()},
};

class DryRunTest : public testing::TestWithParam<Folder> {};

struct Report {
    int status;
    std::string text;
};

Report RunOn(const Folder& folder, bool dryRun, bool json) {
    TempDir dir;
    folder.make(dir);
    const auto before = dir.Snapshot();
    std::vector<std::string> args;
    if (dryRun) {
        args.push_back("--dry-run");
    }
    if (json) {
        args.push_back("--json");
    }
    for (const auto& name : folder.listed) {
        args.push_back(dir.Str(name));
    }
    const test::CliOutcome run = test::RunCliInProcess(args);
    if (dryRun) {
        EXPECT_EQ(dir.Snapshot(), before) << "a dry run changed the folder";
    }
    // Paths relative to the folder, so that two folders compare: as written
    // in text, and as JSON escapes them ("\\" on Windows).
    std::string report = run.out;
    const std::string text = dir.Str("");
    const std::string quoted = nlohmann::json(text).dump();
    for (const std::string& prefix : {text, quoted.substr(1, quoted.size() - 2)}) {
        for (std::size_t at; (at = report.find(prefix)) != std::string::npos;) {
            report.erase(at, prefix.size());
        }
    }
    return {run.status, report};
}

TEST_P(DryRunTest, PredictsTheRealRunExactly) {
    const Folder& folder = GetParam();
    for (const bool json : {false, true}) {
        const Report dry = RunOn(folder, true, json);
        const Report real = RunOn(folder, false, json);
        EXPECT_EQ(dry.status, real.status);
        if (!json) {
            const std::string predicted = std::regex_replace(
                dry.text, std::regex("would be renamed to (.*) \\(dry run\\)"), "renamed to $1");
            EXPECT_EQ(predicted, real.text);
            continue;
        }
        auto predicted = nlohmann::json::parse(dry.text);
        EXPECT_EQ(predicted["dry_run"], true);
        predicted["dry_run"] = false;
        // The real run's "renamed": true stands where the dry run would rename.
        for (auto& file : predicted["files"]) {
            if (file.contains("renamed") &&
                file["reason"].get<std::string>().find("not renamed") == std::string::npos) {
                EXPECT_EQ(file["renamed"], false);
                file["renamed"] = true;
            }
        }
        EXPECT_EQ(predicted, nlohmann::json::parse(real.text));
    }
}

INSTANTIATE_TEST_SUITE_P(TrickyFolders, DryRunTest, testing::ValuesIn(kFolders),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// A file system that names its folders with the given separator.
class SeparatorFileSystem final : public test::ForwardingFileSystem {
public:
    explicit SeparatorFileSystem(char separator) : separator_(separator) {}
    char FolderSeparator() const override { return separator_; }

private:
    char separator_;
};

// Every path of up to seven characters of "a", "." and the separator has a
// key with no empty part and no "." part before its last one (after a root of
// one separator, or two on Windows), and that key is its own key: a path
// taken for its own key while it is not would make two spellings of one
// file two files.
TEST(DryRunKeyTest, EverySpellingComesToOneKey) {
    for (const char separator : {'/', '\\'}) {
        SeparatorFileSystem disk(separator);
        DryRunFileSystem overlay(disk);
        const std::string alphabet = std::string("a.") + separator;
        std::vector<std::string> paths = {""};
        for (std::size_t first = 0; first < paths.size(); ++first) {
            if (paths[first].size() < 7) {
                for (const char c : alphabet) {
                    paths.push_back(paths[first] + c);
                }
            }
        }
        for (const auto& path : paths) {
            const std::string key = *overlay.ExactNameKey(path);
            ASSERT_EQ(*overlay.ExactNameKey(key), key) << path;
            std::size_t at = 0;
            while (at < key.size() && key[at] == separator && at < (separator == '\\' ? 2u : 1u)) {
                ++at;
            }
            for (std::size_t end; (end = key.find(separator, at)) != std::string::npos;
                 at = end + 1) {
                const std::string part = key.substr(at, end - at);
                ASSERT_TRUE(!part.empty() && part != ".") << path << " -> " << key;
            }
        }
    }
}

}  // namespace
}  // namespace datacheck::cli
