// SPDX-License-Identifier: GPL-3.0-or-later
// Random folders of data files run through the verifier twice. Whatever the
// mix, no file is lost, changed or replaced, and every rename is the one the
// rule asks for. Each folder comes from a fixed seed, shown on failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <random>

#include "core/run/VerificationRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/MemoryFileList.h"
#include "tests/support/StandInHost.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck {
namespace {

namespace fs = std::filesystem;
using dataheader::HeaderBytes;
using test::DataFileBytes;
using test::FileContent;
using test::MemoryFileList;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// One file put into the folder, and the fields its header was written with
// when the header is whole.
struct PlannedFile {
    std::string path;
    std::string content;
    std::optional<HeaderFields> fields;
};

// A rename as it was asked for, and the folder around it before and after.
struct RenameRecord {
    std::string from, to;
    std::optional<std::string> fromBefore, toBefore, fromAfter, toAfter;
    RenameResult::Kind result;
};

// The native file system, with a record of every rename and what lay at both
// names before and after it.
class RecordingFileSystem final : public test::ForwardingFileSystem {
public:
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override {
        RenameRecord record{from, to, FileContent(from), FileContent(to), {}, {}, {}};
        const RenameResult result = ForwardingFileSystem::RenameNoReplace(from, to);
        record.fromAfter = FileContent(from);
        record.toAfter = FileContent(to);
        record.result = result.kind;
        renames.push_back(record);
        return result;
    }

    std::vector<RenameRecord> renames;
};

// The name of a file in the folder, as Snapshot() keys it.
std::string NameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

std::vector<std::string> Contents(const std::map<std::string, std::string>& files) {
    std::vector<std::string> contents;
    for (const auto& [path, content] : files) {
        contents.push_back(content);
    }
    std::sort(contents.begin(), contents.end());
    return contents;
}

class FolderMaker {
public:
    FolderMaker(std::uint64_t seed, const TempDir& dir) : random_(seed), dir_(dir) {}

    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }

    // Writes one file of a randomly chosen kind; nothing when its name is taken.
    void AddDataFile() {
        HeaderFields f;
        // Two bytes: the code is read as two characters, a blank counting as one.
        const char* codes[] = {"XY", "AB", "Q ", "\xD6\xD0", "ab"};
        f.nameCode = codes[Pick(0, 4)];
        f.nameNumber = Chance(10) ? -7 : Pick(0, 20000);
        f.extensionNumber = Chance(30) ? 0 : Pick(-3, 99);
        f.recordCount = Pick(0, 3);
        f.formatCode = Chance(50) ? 9 : 11;
        const int kind = Pick(0, 5);
        const bool unknownFormat = kind == 4;
        if (unknownFormat) {
            f.formatCode = std::vector<int>{0, 10, 12, 95}[Pick(0, 3)];
        }
        const std::string header = HeaderBytes(
            {f.nameCode, std::to_string(*f.nameNumber), std::to_string(*f.extensionNumber),
             std::to_string(*f.recordCount), std::to_string(*f.formatCode)});
        // A format without a row has no size to expect: any length will do, as
        // the file fails by its format whatever its length.
        const std::int64_t expectedSize = unknownFormat
                                              ? 2132 + *f.recordCount
                                              : dataheader::SizeFor(*f.formatCode, *f.recordCount);
        const std::string expectedName =
            JudgeDataFile(f, dir_.Str("any"), expectedSize, '/').expectedName;

        const bool wrongName = kind == 1 || kind == 3 || kind >= 4 || expectedName.empty();
        const bool wrongSize = kind == 2 || kind == 3;
        std::string path =
            wrongName ? dir_.Str("file" + std::to_string(serial_) + ".dat") : expectedName;
        std::int64_t length = expectedSize + (wrongSize ? Pick(-100, 100) | 1 : 0);
        std::string content = DataFileBytes(header, static_cast<std::size_t>(length),
                                            static_cast<char>('a' + serial_ % 26));
        std::optional<HeaderFields> fields = f;
        if (kind == 5) {  // truncated inside the header
            content.resize(static_cast<std::size_t>(Pick(0, 121)));
            fields.reset();
        }
        ++serial_;
        if (fs::exists(path)) {
            return;
        }
        WriteFile(path, content);
        planned.push_back({path, content, fields});

        // Now and then the name it would get is taken already.
        if (fields && Chance(25)) {
            const Judgement j =
                JudgeDataFile(*fields, path, static_cast<std::int64_t>(content.size()), '/');
            if (j.finding == Finding::Marked && !fs::exists(j.newName)) {
                WriteFile(j.newName, "already here " + std::to_string(serial_));
                planned.push_back({j.newName, ReadFile(j.newName), std::nullopt});
            }
        }
    }

    // The list: every file, some twice, some paths with nothing or a folder
    // behind them, in random order.
    std::vector<std::string> MakeList() {
        std::vector<std::string> list;
        for (const auto& file : planned) {
            list.push_back(file.path);
            if (Chance(20)) {
                list.push_back(file.path);
            }
        }
        list.push_back(dir_.Str("nothing-here"));
        fs::create_directory(dir_.path() / "sub");
        list.push_back(dir_.Str("sub"));
        std::shuffle(list.begin(), list.end(), random_);
        return list;
    }

    std::vector<PlannedFile> planned;

private:
    std::mt19937_64 random_;
    const TempDir& dir_;
    int serial_ = 0;
};

const PlannedFile* Find(const std::vector<PlannedFile>& planned, const std::string& path) {
    const auto it = std::find_if(planned.begin(), planned.end(),
                                 [&](const PlannedFile& f) { return f.path == path; });
    return it == planned.end() ? nullptr : &*it;
}

// Every rename in `records` moved a planned file to the name the rule gives it,
// replaced nothing and changed no bytes.
void CheckRenames(const std::vector<RenameRecord>& records,
                  const std::vector<PlannedFile>& planned) {
    for (const RenameRecord& r : records) {
        SCOPED_TRACE(r.from + " -> " + r.to);
        const PlannedFile* file = Find(planned, r.from);
        ASSERT_NE(file, nullptr) << "renamed something that was never put there";
        ASSERT_TRUE(file->fields) << "renamed a file without a whole header";
        ASSERT_EQ(r.fromBefore, file->content);
        const Judgement j = JudgeDataFile(*file->fields, r.from,
                                          static_cast<std::int64_t>(file->content.size()), '/');
        ASSERT_EQ(j.finding, Finding::Marked);
        EXPECT_EQ(r.to, j.newName) << "not the name the rule asks for";
        if (r.toBefore) {
            EXPECT_NE(r.result, RenameResult::Kind::Renamed) << "replaced an existing file";
            EXPECT_EQ(r.toAfter, r.toBefore);
            EXPECT_EQ(r.fromAfter, r.fromBefore);
        } else {
            EXPECT_EQ(r.result, RenameResult::Kind::Renamed);
            EXPECT_EQ(r.toAfter, r.fromBefore);
            EXPECT_FALSE(r.fromAfter);
        }
    }
}

TEST(RenameProperty, RandomFoldersTwiceLoseNothingAndRenameOnlyAsTheRuleSays) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir dir;
        FolderMaker maker(seed, dir);
        const int files = maker.Pick(4, 12);
        for (int i = 0; i < files; ++i) {
            maker.AddDataFile();
        }
        const std::vector<std::string> captions = maker.MakeList();
        const auto before = dir.Snapshot();

        MemoryFileList list(captions);
        test::StandInHost host;
        RecordingFileSystem recording;
        DataFileChecker checker(recording);
        const RunResult first = WalkFileList(list, host, checker);
        const auto afterFirst = dir.Snapshot();

        EXPECT_EQ(Contents(afterFirst), Contents(before)) << "file contents lost or changed";
        CheckRenames(recording.renames, maker.planned);
        // Every file the rule marks was renamed, unless its new name was taken.
        for (const PlannedFile& file : maker.planned) {
            if (!file.fields) {
                continue;
            }
            const Judgement j = JudgeDataFile(*file.fields, file.path,
                                              static_cast<std::int64_t>(file.content.size()), '/');
            const bool renamed =
                afterFirst.contains(NameOf(j.newName)) && !afterFirst.contains(NameOf(file.path));
            const bool blocked = j.finding == Finding::Marked && before.contains(NameOf(j.newName));
            EXPECT_EQ(renamed, j.finding == Finding::Marked && !blocked) << file.path;
        }
        for (int i = 0; i < list.Count(); ++i) {
            const PlannedFile* file = Find(maker.planned, list.Caption(i));
            if (list.Status(i) == EntryStatus::Passed) {
                ASSERT_NE(file, nullptr);
                EXPECT_TRUE(JudgeDataFile(*file->fields, file->path,
                                          static_cast<std::int64_t>(file->content.size()), '/')
                                .passed());
            }
            if (list.Status(i) == EntryStatus::Failed) {
                EXPECT_NE(file, nullptr) << list.Caption(i);
            }
        }
        EXPECT_EQ(first.failed + first.missing +
                      static_cast<int>(std::count(list.Statuses().begin(), list.Statuses().end(),
                                                  EntryStatus::Passed)),
                  list.Count());

        // A second run on the same list finds the renamed files missing and
        // renames nothing more.
        const std::size_t renamesInFirst = recording.renames.size();
        WalkFileList(list, host, checker);
        EXPECT_EQ(dir.Snapshot(), afterFirst);
        const std::vector<RenameRecord> second(recording.renames.begin() + renamesInFirst,
                                               recording.renames.end());
        CheckRenames(second, maker.planned);
        for (const RenameRecord& r : second) {
            EXPECT_NE(r.result, RenameResult::Kind::Renamed) << r.from;
        }
        if (::testing::Test::HasFailure()) {
            return;  // one seed's report is enough
        }
    }
}

}  // namespace
}  // namespace datacheck
