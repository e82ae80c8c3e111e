// SPDX-License-Identifier: GPL-3.0-or-later
// Only regular files are examined. FIFOs, sockets, devices and folders get the
// missing status and are never opened for long or renamed, also when one is
// swapped in between the existence test and the open.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "core/run/VerificationRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/MemoryFileList.h"
#include "tests/support/StandInHost.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck {
namespace {

using test::StandInHost;

namespace fs = std::filesystem;
using dataheader::HeaderBytes;
using test::DataFileBytes;
using test::MemoryFileList;
using test::TempDir;

// Keeps the report of every file the run verified.
class ReportRecorder final : public RunObserver {
public:
    void Verified(int, FileReport report) override { reports.push_back(std::move(report)); }
    std::vector<FileReport> reports;
};

// Format 9, no records, 3900 bytes: renamed to XY~0234.05WN_ from any other name.
const std::string kDataFile = DataFileBytes(HeaderBytes({"XY", "234", "0", "0", "9"}), 3900);

// A socket bound at `path`; closed when the object goes, the name stays.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd_ < 0 || path.size() >= sizeof(address.sun_path)) {
            throw std::runtime_error("cannot make a socket at " + path);
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            throw std::runtime_error("cannot bind a socket at " + path);
        }
    }
    ~BoundSocket() { ::close(fd_); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

private:
    int fd_;
};

void MakeFifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) {
        throw std::runtime_error("cannot make a FIFO: " + std::string(std::strerror(errno)));
    }
}

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A folder holding one object of every kind, each under a name that the rule
// would change if it ever judged the object.
class NonRegularFiles : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(dir.Str("regular"), kDataFile);
        fs::create_directory(dir.path() / "folder");
        MakeFifo(dir.Str("fifo"));
        socket_ = std::make_unique<BoundSocket>(dir.Str("socket"));
        fs::create_symlink(dir.Str("fifo"), dir.path() / "link-to-fifo");
        fs::create_symlink(dir.Str("regular"), dir.path() / "link-to-regular");
        fs::create_symlink(dir.Str("nothing"), dir.path() / "dangling-link");
        fs::create_symlink("/dev/null", dir.path() / "link-to-device");
    }

    TempDir dir;
    std::unique_ptr<BoundSocket> socket_;
};

TEST_F(NonRegularFiles, OnlyRegularFilesExist) {
    const struct {
        std::string path;
        bool regular;
    } cases[] = {
        {dir.Str("regular"), true},
        {dir.Str("link-to-regular"), true},
        {dir.Str("folder"), false},
        {dir.Str("fifo"), false},
        {dir.Str("socket"), false},
        {dir.Str("link-to-fifo"), false},
        {dir.Str("dangling-link"), false},
        {dir.Str("link-to-device"), false},
        {"/dev/null", false},
        {dir.Str("nothing"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NativeFileSystem().IsRegularFile(c.path), c.regular) << c.path;
    }
}

// The run gives every special object the missing status and renames nothing
// but the regular file at the end of the list.
TEST_F(NonRegularFiles, RunMarksNonRegularFilesMissingAndLeavesThem) {
    const std::vector<std::string> special = {dir.Str("folder"),
                                              dir.Str("fifo"),
                                              dir.Str("socket"),
                                              dir.Str("link-to-fifo"),
                                              dir.Str("dangling-link"),
                                              dir.Str("link-to-device"),
                                              "/dev/null"};
    std::vector<std::string> captions = special;
    captions.push_back(dir.Str("regular"));
    MemoryFileList list(captions);
    StandInHost host;
    DataFileChecker checker(NativeFileSystem());
    const std::set<std::string> before = NamesIn(dir.path());

    const RunResult result = WalkFileList(list, host, checker);

    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.missing, static_cast<int>(special.size()));
    EXPECT_EQ(list.Caption(0), dir.Str("regular"));
    EXPECT_EQ(list.Status(0), EntryStatus::Failed);
    for (int i = 1; i < list.Count(); ++i) {
        EXPECT_EQ(list.Status(i), EntryStatus::Missing) << list.Caption(i);
    }
    std::set<std::string> expected = before;
    expected.erase("regular");
    expected.insert("XY~0234.05WN_");
    EXPECT_EQ(NamesIn(dir.path()), expected);
    EXPECT_TRUE(fs::is_fifo(dir.path() / "fifo"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Answers the existence test truthfully, then swaps the file for something
// else before the rule opens it: the race that O_NONBLOCK and fstat guard.
class SwappingFileSystem final : public test::ForwardingFileSystem {
public:
    explicit SwappingFileSystem(std::function<void(const std::string&)> swap)
        : swap_(std::move(swap)) {}
    bool IsRegularFile(const std::string& path) override {
        const bool regular = ForwardingFileSystem::IsRegularFile(path);
        fs::remove(path);
        swap_(path);
        return regular;
    }
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override {
        ++renames;
        return ForwardingFileSystem::RenameNoReplace(from, to);
    }
    int renames = 0;

private:
    std::function<void(const std::string&)> swap_;
};

TEST(SwappedFile, NonRegularFileSwappedInIsNeitherWaitedForNorRenamed) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> swap;
        std::function<bool(const fs::path&)> stillThere;
    } cases[] = {
        {"FifoWithoutWriter", MakeFifo, [](const fs::path& p) { return fs::is_fifo(p); }},
        {"SymlinkToDevice", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         [](const fs::path& p) { return fs::is_symlink(p) && fs::is_character_file(p); }},
        {"Folder", [](const std::string& p) { fs::create_directory(p); },
         [](const fs::path& p) { return fs::is_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Str("XY~234.05");
        test::WriteFile(path, kDataFile);
        SwappingFileSystem swapping(c.swap);
        MemoryFileList list({path});
        StandInHost host;
        DataFileChecker checker(swapping);
        ReportRecorder reports;

        const RunResult result = WalkFileList(list, host, checker, &reports);

        // It existed when asked, so it counts as a file that could not be read.
        EXPECT_EQ(result.failed, 1);
        EXPECT_EQ(list.Status(0), EntryStatus::Failed);
        ASSERT_EQ(reports.reports.size(), 1U);
        EXPECT_FALSE(reports.reports[0].opened);
        EXPECT_EQ(swapping.renames, 0);
        EXPECT_TRUE(c.stillThere(path));
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"XY~234.05"});
    }
}

// A FIFO that a writer holds open has data waiting: still no regular file.
TEST(SwappedFile, FifoWithWriterIsNotRead) {
    TempDir dir;
    const std::string path = dir.Str("XY~234.05");
    test::WriteFile(path, kDataFile);
    int writer = -1;
    SwappingFileSystem swapping([&](const std::string& p) {
        MakeFifo(p);
        writer = ::open(p.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::write(writer, kDataFile.data(), 124), 124);
    });
    DataFileChecker checker(swapping);
    ASSERT_TRUE(checker.Exists(path));

    const FileReport report = checker.Verify(path);

    EXPECT_FALSE(report.passed);
    EXPECT_FALSE(report.opened);
    EXPECT_EQ(swapping.renames, 0);
    ::close(writer);
}

}  // namespace
}  // namespace datacheck
