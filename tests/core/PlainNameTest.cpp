// SPDX-License-Identifier: GPL-3.0-or-later
// Which names a journal's rename may use: only names of entries of the folder
// itself, on Linux ('/') and on Windows ('\\') alike.

#include <gtest/gtest.h>

#include <string>

#include "core/platform/PlainName.h"

namespace datacheck {
namespace {

// Checks which strings may serve as the name of an entry inside a folder, with '/' and with '\\'
// as the separator. One test walks a table and asks both questions about each name, so both sets
// of rules run on either platform. In the table, a name plain on Windows is plain on Linux too,
// but not the reverse.
struct NameCase {
    const char* what;
    // A std::string, because the NUL case is three bytes long and a char pointer would end it
    // after the x.
    std::string name;
    bool plainOnLinux;
    bool plainOnWindows;
};

const NameCase kNames[] = {
    {"a data file's name", "XY~0234.05WN_", true, true},
    {"a hidden file", ".datacheck-0123", true, true},
    {"three dots, on Linux", "...", true, false},
    {"the folder itself", ".", false, false},
    {"the folder above", "..", false, false},
    {"a folder on the way", "a/b", false, false},
    {"up and out", "../out/stolen", false, false},
    {"an absolute path", "/etc/passwd", false, false},
    {"a backslash", "a\\b", true, false},
    {"up and out by backslashes", "..\\out", true, false},
    {"a drive", "C:x", true, false},
    {"a stream", "x.05:hidden", true, false},
    {"a NUL", std::string("x\0y", 3), false, false},
    {"nothing", "", false, false},
    {"a long name", std::string(300, 'n'), true, true},
    {"Chinese", "数据文件.05", true, true},
    {"bytes that are not UTF-8 (GBK)", "\xca\xfd\xbe\xdd.05", true, true},
    {"a dot at the end", "x.", true, false},
    {"a blank at the end", "x ", true, false},
    {"a device", "NUL", true, false},
    {"a device with an extension", "com1.05", true, false},
    {"a device's name inside a longer one", "console.05", true, true},
};

TEST(PlainName, OnlyAnEntryOfTheFolderItselfIsAPlainName) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsPlainName(c.name, '/'), c.plainOnLinux);
        // Stricter than '/': Windows path handling drops a final dot or blank, so "x." would reach
        // the entry x.
        EXPECT_EQ(IsPlainName(c.name, '\\'), c.plainOnWindows);
    }
}

}  // namespace
}  // namespace datacheck
