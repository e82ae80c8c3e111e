// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ios>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>

#include "cli/CliApp.h"
#include "cli/input/PathList.h"
#include "tests/support/CliRunner.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using test::TempDir;

// Input that gives some bytes and then fails the way a file stream does on a
// read error: errno set, an exception out of the buffer.
class FailingInput final : public std::streambuf {
public:
    // The get area covers `first_`, the member and not the moved-from parameter, so these bytes
    // are read without a call of underflow(); the failure comes only once they are used up.
    explicit FailingInput(std::string first) : first_(std::move(first)) {
        setg(first_.data(), first_.data(), first_.data() + first_.size());
    }

protected:
    int_type underflow() override {
        // Set ahead of the throw because a stream's extraction swallows the exception and keeps no
        // more than badbit. The "read error" case expects the text that goes with EIO, not the
        // exception's own words.
        errno = EIO;
        throw std::ios_base::failure("read error");
    }

private:
    std::string first_;
};

// Input without end: one byte over and over, as /dev/zero gives.
class EndlessInput final : public std::streambuf {
public:
    // A chunk's size does not limit the input, as the same 4096 bytes are handed out again at each
    // refill.
    explicit EndlessInput(char byte) : chunk_(4096, byte) {}

protected:
    int_type underflow() override {
        // Counts what is handed out, this chunk included: 262144 chunks of 4096 bytes make exactly
        // 2^30 and are still given, and the next call ends the input. The count belongs to the
        // buffer, so streams that share one buffer share it too.
        served_ += chunk_.size();
        if (served_ > (std::size_t{1} << 30)) {
            return traits_type::eof();  // a bound for a broken reader, not for the program
        }
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        // Converted through the traits so that a byte such as '\xFF' is not taken for the end of
        // input where char is signed.
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    std::string chunk_;
    std::size_t served_ = 0;
};

// Output that takes nothing, as a full disk or a closed pipe.
class FailingOutput final : public std::streambuf {
protected:
    // No put area is ever set, so a single character comes here at once instead of waiting in a
    // buffer. The eof returned makes the stream set badbit.
    int_type overflow(int_type) override {
        errno = ENOSPC;
        return traits_type::eof();
    }
    // Whole strings come this way. Fewer characters taken than were offered counts as a failed
    // write, so the stream goes bad at the first text.
    std::streamsize xsputn(const char*, std::streamsize) override {
        errno = ENOSPC;
        return 0;
    }
};

using test::CliOutcome;
using test::RunCliInProcess;

// Every way a list can be unreadable must end the run before its first file is verified, even
// files named on the command line ahead of the list.
TEST(ListFailure, IsAUsageErrorWithItsReasonAndVerifiesNothing) {
    TempDir dir;
    // A file that a normal run renames (the text case of OutputFailure shows it), so a run that
    // verified anything in spite of the list's error would change the folder.
    const std::string wrong =
        dir.WriteFile("XY~234.05", dataheader::HeaderBytes(), dataheader::SizeFor(9, 100));
    dir.WriteFile("folder/inside", "");
    // find -print0 output read as lines: the path would end at the first NUL.
    const std::string printed = dir.WriteFile("printed", wrong + std::string(1, '\0') + wrong);
    // Taken after the last file is written and before the first run, so that any later difference
    // is a run's doing.
    const auto before = dir.Snapshot();
    // A complete, valid line comes before the error: a path already read from a list that then
    // fails must not be acted on either.
    FailingInput failing(wrong + "\n");
    EndlessInput zeros('\0');
    EndlessInput letters('a');
    std::istringstream tooLong(std::string(LongestPath() + 1, 'a') + "\n");
    // After the byte order mark FF FE comes an odd number of bytes, so the last UTF-16 unit is
    // only half there.
    std::istringstream oddUtf16("\xFF\xFE\x61\x00\x62");
    // A stream without a buffer has badbit set from the start, so it fails before its first byte.
    // The case checks only that the message names the list.
    std::istream closed(nullptr);  // a standard input that is not there
    std::istringstream none;
    std::istream failingIn(&failing);
    std::istream zerosIn(&zeros);
    std::istream lettersIn(&letters);
    // A second stream on the same buffer: the first may be left with its failure bits set, and
    // those belong to the stream, not to the buffer.
    std::istream nulZerosIn(&zeros);
    // The length is given because a string made from the literal alone would end at the NUL. The
    // nine bytes are three lines, with the NUL in the second.
    std::istringstream nulInLine(std::string("/a\n/b\0/c\n", 9));
    // Ten bytes: the mark, then the units '/', NUL, 'x' and line feed. Each unit has a zero byte
    // of its own, so only the unit that is zero as a whole may be reported.
    std::istringstream nulInUtf16(std::string("\xFF\xFE/\0\0\0x\0\n\0", 10));
    // Seven bytes, three entries ended by NUL: "/a", an empty one and "/b". Hence "entry 2 is
    // empty" below.
    std::istringstream emptyEntry(std::string("/a\0\0/b\0", 7));
    // Streams are held by reference and used up by their run, so each case that reads standard
    // input has its own. `none` goes to the cases whose list is a file.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::istream& in;
        std::string reason;
    } cases[] = {
#ifndef _WIN32  // Windows does not open a folder as a stream at all
        {"a folder", {wrong, "--list", dir.Str("folder")}, none, "Is a directory"},
#endif
        {"no such file", {wrong, "--list", dir.Str("none")}, none, "cannot read list file"},
        {"read error", {wrong, "--list", "-"}, failingIn, "Input/output error"},
        {"closed standard input", {wrong, "--list", "-"}, closed, "list -: "},
        {"endless zeros", {wrong, "--list", "-"}, zerosIn, "longer than the longest path"},
        {"endless line", {wrong, "--list", "-"}, lettersIn, "longer than the longest path"},
        {"line too long", {wrong, "--list", "-"}, tooLong, "line 1 is longer"},
        {"cut UTF-16", {wrong, "--list", "-"}, oddUtf16, "UTF-16"},
        {"NUL in a list file's line",
         {wrong, "--list", printed},
         none,
         "list " + printed + ": line 1 holds a NUL byte (--null reads"},
        {"NUL in a line", {wrong, "--list", "-"}, nulInLine, "list -: line 2 holds a NUL byte"},
        {"NUL in a UTF-16 line", {wrong, "--list", "-"}, nulInUtf16, "line 1 holds a NUL byte"},
        {"--null: endless zeros", {wrong, "--null", "--list", "-"}, nulZerosIn, "entry 1 is empty"},
        {"--null: an empty path", {wrong, "-0", "--list", "-"}, emptyEntry, "entry 2 is empty"},
    };
    for (const auto& c : cases) {
        const CliOutcome r = RunCliInProcess(c.args, {.in = &c.in});
        EXPECT_EQ(r.status, kUsageError) << c.name;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
        // Not even the start of a report may be on standard output when the list is refused.
        EXPECT_EQ(r.out, "") << c.name;
        // Compared after each case, so that a changed folder is blamed on the run that changed it.
        EXPECT_EQ(dir.Snapshot(), before) << c.name;
    }
}

// The limit itself is allowed. The byte order mark, the CR and the blank line after it must
// neither count towards the length nor make the list an error.
TEST(ListFailure, ALineAsLongAsTheLongestPathIsAnEntry) {
    std::istringstream in("\xEF\xBB\xBF" + std::string(LongestPath(), 'a') + "\r\n\r\n");
    const CliOutcome r = RunCliInProcess({"--json", "--list", "-"}, {.in = &in});
    EXPECT_EQ(r.status, kSomeMissing) << r.err;
    // The closing quote right after the last letter shows that the CR did not become part of the
    // path.
    EXPECT_NE(r.out.find(std::string(LongestPath(), 'a') + "\""), std::string::npos);
}

TEST(ListFailure, LinesThatCrossReadingChunksStayWhole) {
    // Long enough that lines and UTF-16 units straddle the reader's chunks.
    std::string text;
    std::string utf16 = "\xFF\xFE";
    std::vector<std::string> expected;
    // Lines grow from 17 to 21 characters as the number gains digits, and their ends differ, so
    // they do not settle into step with a chunk size. The plain text comes to 438890 bytes.
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "/no/such/folder/" + std::to_string(i);
        expected.push_back(line);
        text += line + (i % 2 ? "\r\n" : "\n");
        // The characters are all ASCII, so a zero byte after each one makes it a little-endian
        // unit, as the mark FF FE announces.
        for (const char c : line + "\r\n") {
            utf16 += c;
            utf16 += '\0';
        }
    }
    // The 'X' only tells the UTF-16 list from the plain one, which begins with '/'. It is cut off
    // again below, since the mark has to be the first thing in the stream.
    for (const std::string& list : {text, "X" + utf16}) {
        std::istringstream in(list[0] == 'X' ? list.substr(1) : list);
        std::vector<std::string> read;
        // The paths come through the callback; the returned text is the error and is empty on
        // success.
        EXPECT_EQ(ReadPathList(in, [&](std::string& path) { read.push_back(path); }), "");
        EXPECT_EQ(read, expected);
    }
}

TEST(ListFailure, NullReadsPathsEndedByNul) {
    // As find -print0 writes them: a line feed or a CR is part of a name, the
    // last path ends with a NUL or the list.
    const std::vector<std::string> expected = {"/no/such/a", "/no/such/b\nc", "/no/such/d\r",
                                               "/no/such/e"};
    std::string list;
    for (const std::string& path : expected) {
        list += path + '\0';
    }
    std::string utf16 = "\xFF\xFE";
    for (const char c : list) {
        utf16 += c;
        utf16 += '\0';
    }
    // The same four paths with a NUL after the last, without it, and as UTF-16. A final NUL ends
    // the last path and must not open a fifth, empty one.
    for (const std::string& text : {list, list.substr(0, list.size() - 1), utf16}) {
        std::istringstream in(text);
        std::vector<std::string> read;
        EXPECT_EQ(ReadPathList(
                      in, [&](std::string& path) { read.push_back(path); }, true),
                  "");
        EXPECT_EQ(read, expected);
    }
    for (const char* option : {"--null", "-0"}) {
        std::istringstream in(list);
        const CliOutcome r = RunCliInProcess({"--json", option, "--list", "-"}, {.in = &in});
        EXPECT_EQ(r.status, kSomeMissing) << r.err;
        const auto report = nlohmann::json::parse(r.out);
        // Stops here on a wrong count, as the loop indexes the report by the expected paths.
        ASSERT_EQ(report["files"].size(), expected.size()) << option;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The run writes each path with the platform's separator.
            std::string path = expected[i];
            std::replace(path.begin(), path.end(), '/', NativeFileSystem().FolderSeparator());
            EXPECT_EQ(report["files"][i]["path"], path) << option;
        }
    }
}

// A report that cannot be written has a status of its own, whatever the files' outcome. The cases
// run in order: the json case names the file as the text case leaves it.
TEST(OutputFailure, HasItsOwnStatusAndAMessage) {
    TempDir dir;
    const std::string wrong =
        dir.WriteFile("XY~234.05", dataheader::HeaderBytes(), dataheader::SizeFor(9, 100));
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool renames;
    } cases[] = {
        {"text", {wrong}, true},
        {"json", {"--json", dir.Str("XY~0234.05WN_")}, false},  // renamed by the first
        {"help", {"--help"}, false},
        {"version", {"--version"}, false},
    };
    for (const auto& c : cases) {
        // New for each case, because a stream that has failed once keeps its badbit and would
        // refuse the next run from the start.
        FailingOutput full;
        std::ostream out(&full);
        const CliOutcome r = RunCliInProcess(c.args, {.out = &out});
        EXPECT_EQ(r.status, kOutputFailed) << c.name;
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << c.name << r.err;
        if (c.renames) {
            // The run took place: the failure is only the report's.
            EXPECT_EQ(dir.Snapshot().count("XY~0234.05WN_"), 1U);
        }
    }
}

// The native file system, except that chosen paths cannot be examined.
class UnexaminableFileSystem final : public test::ForwardingFileSystem {
public:
    // Answered through Examine(), so that a refused path is not a regular file by one question and
    // something else by the other.
    bool IsRegularFile(const std::string& path) override { return Examine(path).regularFile; }
    Existence Examine(const std::string& path) override {
        // Matched by the exact text of the path, so the keys in `refused` must be spelled as the
        // run passes them.
        if (const auto it = refused.find(path); it != refused.end()) {
            return {false, Reason::Posix(it->second)};
        }
        return NativeFileSystem().Examine(path);
    }
    std::map<std::string, int> refused;  // the errno each path meets
};

TEST(MissingReason, TextAndJsonSayWhyAPathCouldNotBeExamined) {
    TempDir dir;
    // Neither this path nor `broken` is created. The real file system would find nothing there, so
    // their reasons can only come from `refused`.
    const std::string locked = dir.Str("locked/XY~0234.05");
    const std::string broken = dir.Str("XY~0235.05");
    const std::string folder = dir.Str("folder");
    const std::string nothing = dir.Str("nothing");
    dir.WriteFile("folder/inside", "");
    UnexaminableFileSystem fs;
    fs.refused = {{locked, EACCES}, {broken, EIO}};
    for (const bool json : {false, true}) {
        std::vector<std::string> args = {locked, broken, folder, nothing};
        if (json) {
            args.insert(args.begin(), "--json");
        }
        const CliOutcome r = RunCliInProcess(args, {.fs = &fs});
        ASSERT_EQ(r.status, kSomeMissing) << r.err;
        if (!json) {
            // One line for each path in the order given. The last has no colon and no reason,
            // because the path is simply not there.
            EXPECT_EQ(r.out, "missing  " + locked + ": Permission denied\nmissing  " + broken +
                                 ": Input/output error\nmissing  " + folder +
                                 ": a folder\nmissing  " + nothing + "\n");
            continue;
        }
        const auto files = nlohmann::json::parse(r.out)["files"];
        ASSERT_EQ(files.size(), 4U);
        EXPECT_EQ(files[0]["reason"], "Permission denied");
        EXPECT_EQ(files[1]["reason"], "Input/output error");
        EXPECT_EQ(files[2]["reason"], "a folder");
        EXPECT_FALSE(files[3].contains("reason"));  // nothing there: missing says it all
        for (const auto& file : files) {
            EXPECT_EQ(file["status"], "missing");
            EXPECT_FALSE(file.contains("actual_size"));
        }
    }
}

// The system's words follow a colon only when there are any: a read that fails without a reason
// and a file that ends too early both leave the bare message.
TEST(HeaderReadFailure, TextAndJsonGiveTheSystemsReasonWhereItGaveOne) {
    const std::string header = dataheader::HeaderBytes();
    const struct {
        const char* name;
        test::Faults faults;
        const char* reason;
    } cases[] = {
        {"FirstReadFailsWithEio",
         {.failingRead = 0, .readError = Reason::Posix(EIO)},
         "cannot read the header: Input/output error"},
        {"ReadFailsWithoutAReason", {.failingRead = 0}, "cannot read the header"},
        {"ReadCutShort", {.endsAt = 20}, "cannot read the header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool json : {false, true}) {
            // Built anew for each format, so that both runs meet the fault from the same starting
            // state.
            test::FaultyFileSystem fs;
            fs.AddFile("/obs/XY~234.05", header + std::string(4000, ' '), c.faults);
            // From a list: on Windows an argument that begins with '/' is read
            // as an option.
            std::vector<std::string> args = {"--list", "-"};
            if (json) {
                args.insert(args.begin(), "--json");
            }
            const CliOutcome r = RunCliInProcess(args, {.input = "/obs/XY~234.05\n", .fs = &fs});
            ASSERT_EQ(r.status, kSomeFailed) << r.err;
            if (json) {
                const auto files = nlohmann::json::parse(r.out)["files"];
                ASSERT_EQ(files.size(), 1U);
                EXPECT_EQ(files[0]["reason"], c.reason);
            } else {
                // Only the first line is compared, so whatever the text report prints after it
                // does not matter here.
                EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
                          std::string("failed   /obs/XY~234.05: ") + c.reason);
            }
            EXPECT_TRUE(fs.Files().contains("/obs/XY~234.05"));  // left as it is
        }
    }
}

}  // namespace
}  // namespace datacheck::cli
