// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/run/ReadAheadChecker.h"
#include "core/run/VerificationRun.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/MemoryFileList.h"
#include "tests/support/PrintReason.h"
#include "tests/support/StandInHost.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck {
namespace {

using dataheader::HeaderBytes;
using dataheader::SizeFor;
using test::TempDir;

// The native file system with a process's descriptor limit: at most `budget`
// files open at once, across all threads; an open beyond it fails as EMFILE
// does, for the system's shortage and not the file's.
class DescriptorBudget final : public test::ForwardingFileSystem {
public:
    explicit DescriptorBudget(int budget) : free_(budget) {}

    OpenResult OpenForReading(const std::string& path) override {
        if (--free_ < 0) {
            ++free_;
            ++refused;
            return {nullptr, Reason::Posix(EMFILE), true};
        }
        OpenResult opened = ForwardingFileSystem::OpenForReading(path);
        if (!opened.file) {
            ++free_;
            return opened;
        }
        return {std::make_unique<Counted>(std::move(opened.file), free_), {}};
    }

    std::atomic<int> refused{0};

private:
    class Counted final : public OpenFile {
    public:
        Counted(std::unique_ptr<OpenFile> file, std::atomic<int>& free)
            : file_(std::move(file)), free_(free) {}
        ~Counted() override { ++free_; }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
        std::int64_t Size() const override { return file_->Size(); }
        std::optional<FileIdentity> Identity() const override { return file_->Identity(); }
        std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override {
            return file_->ReadAt(offset, buffer);
        }

    private:
        std::unique_ptr<OpenFile> file_;
        std::atomic<int>& free_;
    };

    std::atomic<int> free_;
};

std::vector<std::string> MakeFolder(const TempDir& dir) {
    std::vector<std::string> paths;
    for (int k = 1; k <= 200; ++k) {
        const std::string number = std::to_string(k);
        const auto header = HeaderBytes({"XY", number, "0", "0", "9"});
        // Every fifth file has a wrong name, every seventh a wrong size.
        const std::string name = k % 5 == 0 ? "XY~" + number + ".05" : "XY~0" + number + ".05";
        paths.push_back(dir.WriteFile(name, header, SizeFor(9, 0) + (k % 7 == 0 ? 1 : 0)));
    }
    return paths;
}

struct Outcome {
    std::vector<std::pair<std::string, EntryStatus>> list;
    std::vector<Reason> openErrors;
    std::map<std::string, std::string> files;
    bool operator==(const Outcome&) const = default;
};

class Reports final : public RunObserver {
public:
    void Verified(int, FileReport report) override { openErrors.push_back(report.openError); }
    std::vector<Reason> openErrors;
};

Outcome RunWithin(const TempDir& dir, FileSystem& fs, int readers) {
    test::MemoryFileList list(MakeFolder(dir));
    test::StandInHost host;
    Reports reports;
    RunVerification(list, host, fs, {}, &reports, readers, ReaderKind::Threads);
    Outcome outcome{{}, reports.openErrors, dir.Snapshot()};
    const std::size_t prefix = dir.Str("").size();
    for (int i = 0; i < list.Count(); ++i) {
        outcome.list.emplace_back(list.Caption(i).substr(prefix), list.Status(i));
    }
    return outcome;
}

// One descriptor for the whole run: the readers take it from each other and
// from the run; what they could not open is opened at its turn, so every
// number of readers finds what reading each file at its turn finds.
class DescriptorShortage : public testing::TestWithParam<int> {};

TEST_P(DescriptorShortage, IsNoFilesVerdict) {
    TempDir plainDir;
    const Outcome expected = RunWithin(plainDir, NativeFileSystem(), 1);

    TempDir dir;
    DescriptorBudget fs(1);
    const Outcome actual = RunWithin(dir, fs, GetParam());
    EXPECT_EQ(actual, expected);
    for (const Reason& error : actual.openErrors) {
        EXPECT_EQ(ReasonText(error), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, DescriptorShortage, testing::Values(1, 2, 8, 32));

// No descriptor at all: the file's turn meets the shortage too, and then it is
// the file's verdict, the same one for any number of readers.
TEST(NoDescriptorAtAll, IsTheVerdictAtTheTurn) {
    TempDir dir;
    DescriptorBudget fs(0);
    const Outcome actual = RunWithin(dir, fs, 8);
    ASSERT_EQ(actual.openErrors.size(), 200u);
    for (const Reason& error : actual.openErrors) {
        EXPECT_EQ(ReasonText(error), std::strerror(EMFILE));
    }
    for (const auto& [name, bytes] : actual.files) {
        EXPECT_EQ(name.find("WN_"), std::string::npos) << "renamed without being read: " << name;
    }
}

}  // namespace
}  // namespace datacheck
