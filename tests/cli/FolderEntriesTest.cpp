// SPDX-License-Identifier: GPL-3.0-or-later
// What an entry stands for under --recursive, on a file system made of
// listings: the files below a folder in the order of their paths' bytes,
// folders entered only as folders themselves, an unreadable one told by name.
#include "core/run/FolderEntries.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <map>
#include <ostream>

#include "report/ReasonText.h"

namespace datacheck::cli {
namespace {

using Kind = FolderEntry::Kind;

// Folders by path, each with its listing; anything else names no folder.
class ListingFileSystem final : public FileSystem {
public:
    ListingFileSystem(std::map<std::string, FolderReading> folders, char separator = '/')
        : folders_(std::move(folders)), separator_(separator) {}

    bool IsRegularFile(const std::string&) override { return false; }
    OpenResult OpenForReading(const std::string&) override { return {}; }
    RenameResult RenameNoReplace(const std::string&, const std::string&) override { return {}; }
    char FolderSeparator() const override { return separator_; }
    FolderReading ReadFolder(const std::string& path, bool followLink) override {
        reads_.push_back({path, followLink});
        const auto it = folders_.find(path);
        return it == folders_.end() ? FolderReading{} : it->second;
    }

    std::vector<std::pair<std::string, bool>> reads_;

private:
    std::map<std::string, FolderReading> folders_;
    char separator_;
};

FolderReading Folder(std::vector<FolderEntry> entries, Reason error = {}) {
    return {true, std::move(entries), std::move(error)};
}

struct Case {
    const char* name;
    std::map<std::string, FolderReading> folders;
    std::string entry;
    std::vector<std::string> paths;
    std::string unreadFolder = {};
    std::string error = {};
    char separator = '/';
};

// Names the case in test listings rather than dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class FolderEntriesTest : public testing::TestWithParam<Case> {};

TEST_P(FolderEntriesTest, StandsForTheFilesBelow) {
    const Case& c = GetParam();
    ListingFileSystem fs(c.folders, c.separator);
    const FolderEntries got = ExpandFolder(fs, c.entry, c.separator);
    EXPECT_EQ(got.paths, c.paths);
    EXPECT_EQ(got.unreadFolder, c.unreadFolder);
    EXPECT_EQ(got.error.empty() ? std::string() : ReasonText(got.error), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, FolderEntriesTest,
    testing::Values(
        Case{"no folder: the entry itself", {}, "d/XY~0234.05", {"d/XY~0234.05"}},
        Case{"an empty folder: nothing", {{"d", Folder({})}}, "d", {}},
        // '-' sorts before '/', so "a-x/..." comes before "a/...": the order
        // of whole paths, not of a folder's names one level at a time.
        Case{"by the bytes of whole paths",
             {{"d", Folder({{"b", Kind::File}, {"a", Kind::Folder}, {"a-x", Kind::Folder}})},
              {"d/a", Folder({{"f", Kind::File}})},
              {"d/a-x", Folder({{"f", Kind::File}})}},
             "d",
             {"d/a-x/f", "d/a/f", "d/b"}},
        Case{"bytes beyond ASCII after ASCII, as unsigned",
             {{"d", Folder({{"\xE6\x95\xB0", Kind::File}, {"z", Kind::File}, {"A", Kind::File}})}},
             "d",
             {"d/A", "d/z", "d/\xE6\x95\xB0"}},
        Case{"links to folders and other things are passed over",
             {{"d", Folder({{"to-a", Kind::Other}, {"fifo", Kind::Other}, {"x", Kind::File}})}},
             "d",
             {"d/x"}},
        Case{"deep folders",
             {{"d", Folder({{"1", Kind::Folder}})},
              {"d/1", Folder({{"2", Kind::Folder}, {"f", Kind::File}})},
              {"d/1/2", Folder({{"f", Kind::File}})}},
             "d",
             {"d/1/2/f", "d/1/f"}},
        Case{"a folder gone since it was listed is passed over",
             {{"d", Folder({{"gone", Kind::Folder}, {"x", Kind::File}})}},
             "d",
             {"d/x"}},
        Case{"an unreadable folder below is told, with no files",
             {{"d", Folder({{"a", Kind::Folder}, {"x", Kind::File}})},
              {"d/a", Folder({}, Reason::Posix(EACCES))}},
             "d",
             {},
             "d/a",
             "Permission denied"},
        Case{"an unreadable folder named",
             {{"d", Folder({}, Reason::Posix(EACCES))}},
             "d",
             {},
             "d",
             "Permission denied"},
        Case{"a root: no second separator", {{"/", Folder({{"x", Kind::File}})}}, "/", {"/x"}},
        Case{"a trailing separator kept as written",
             {{"d/", Folder({{"x", Kind::File}})}},
             "d/",
             {"d/x"}},
        Case{"Windows separators",
             {{"C:\\d", Folder({{"a", Kind::Folder}})}, {"C:\\d\\a", Folder({{"x", Kind::File}})}},
             "C:\\d",
             {"C:\\d\\a\\x"},
             {},
             {},
             '\\'},
        Case{"a drive's current folder stays one",
             {{"C:", Folder({{"x", Kind::File}})}},
             "C:",
             {"C:x"},
             {},
             {},
             '\\'}),
    [](const testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const char c : std::string(info.param.name)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// The named folder is read through a link, as the user named it; a folder
// below is read as itself, so that a link put in its place is not followed.
TEST(FolderEntriesWalk, FollowsALinkOnlyWhereTheUserNamedIt) {
    ListingFileSystem fs({{"top", Folder({{"a", Kind::Folder}})}, {"top/a", Folder({})}});
    ExpandFolder(fs, "top", '/');
    const std::vector<std::pair<std::string, bool>> reads = {{"top", true}, {"top/a", false}};
    EXPECT_EQ(fs.reads_, reads);
}

}  // namespace
}  // namespace datacheck::cli
