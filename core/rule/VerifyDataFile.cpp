// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rule/VerifyDataFile.h"

#include "core/rename/CheckedRename.h"
#include "core/rule/LengthCheckedSource.h"
#include "core/text/PathUpToNul.h"

namespace datacheck {

namespace {

// A file that another program keeps replacing is left alone after this many
// judgements.
constexpr int kJudgements = 3;

// Declared ahead because FinishVerification calls it before its definition; it also calls itself
// when the file was replaced and must be judged again.
FileReport Finish(FileSystem& fs, const std::string& path, DataFileRead read, VerifyOptions options,
                  int judgementsLeft);

}  // namespace

// Judges ahead of Finish, which then takes this judgement over instead of making its own. Without
// an opened file and a whole header read, `judgement` stays empty and Finish reports the error.
void JudgeRead(DataFileRead& read, const std::string& pathText, char folderSeparator) {
    if (read.opened && !read.header.readFailed) {
        read.judgement =
            JudgeDataFile(read.header.fields, PathUpToNul(pathText), read.size, folderSeparator);
    }
}

// Works on the judgement JudgeRead stored, so it has to come after it. Only a Marked file has a
// new name to look up.
void LookUpNewName(FileSystem& fs, DataFileRead& read) {
    if (read.judgement && read.judgement->finding == Finding::Marked) {
        read.newNameTaken = fs.LookUpTarget(read.judgement->newName);
    }
}

DataFileRead ReadDataFile(FileSystem& fs, const std::string& pathText) {
    DataFileRead read;
    // One open serves the length and the header; it is closed before any rename.
    auto [file, error, resourceShort] = fs.OpenForReading(PathUpToNul(pathText));
    if (!file) {
        read.openError = std::move(error);
        read.resourceShort = resourceShort;
        return read;
    }
    return ReadOpenFile(*file);
}

DataFileRead ReadOpenFile(OpenFile& file) {
    DataFileRead read;
    read.opened = true;
    read.size = file.Size();
    // Taken from the open file, not from its path: it belongs to the very bytes the header is read
    // from, even if the path is given to another file meanwhile. CheckedRename compares against
    // it.
    read.identity = file.Identity();
    LengthCheckedSource bytes(file);
    read.header = ReadHeader(bytes);
    return read;
}

FileReport VerifyDataFile(FileSystem& fs, const std::string& path, VerifyOptions options) {
    return FinishVerification(fs, path, ReadDataFile(fs, path), options);
}

FileReport FinishVerification(FileSystem& fs, const std::string& pathText, DataFileRead read,
                              VerifyOptions options) {
    // A run hands over paths already cut at their NUL: no copy for those.
    if (pathText.find('\0') == std::string::npos) {
        // `read` is moved through, so the caller's reading is used for the first judgement and the
        // file is not opened again for it.
        return Finish(fs, pathText, std::move(read), options, kJudgements);
    }
    return Finish(fs, PathUpToNul(pathText), std::move(read), options, kJudgements);
}

namespace {

FileReport Finish(FileSystem& fs, const std::string& path, DataFileRead read, VerifyOptions options,
                  int judgementsLeft) {
    FileReport report;
    report.openError = std::move(read.openError);
    report.identity = read.identity;
    if (!read.opened) {
        return report;
    }
    report.opened = true;
    // Set before the header is looked at, so that a report of a failed read still tells the
    // length. Otherwise the judgement below brings the same value.
    report.judgement.actualSize = read.size;
    if (read.header.readFailed) {
        report.readFailed = true;
        report.readError = std::move(read.header.readError);
        // Fields read before the failure are still shown, but no judgement is made from them and
        // nothing is renamed.
        report.judgement.fields = read.header.fields;
        return report;
    }
    // A look-up made ahead holds only for the judgement it was made for.
    std::optional<bool> newNameTaken;
    if (read.judgement) {
        report.judgement = std::move(*read.judgement);
        newNameTaken = read.newNameTaken;
    } else {
        // Reached when JudgeRead was not called, as after ReadDataFile alone. `newNameTaken` then
        // stays empty, and CheckedRename is told of no earlier look-up.
        report.judgement = JudgeDataFile(read.header.fields, path, read.size, fs.FolderSeparator());
    }

    const Judgement& j = report.judgement;
    report.passed = j.passed();
    // Passed files and those the rule leaves untouched both end here; only Marked ones have a
    // `newName`.
    if (j.finding != Finding::Marked) {
        return report;
    }
    if (!options.rename) {
        report.rename = RenameOutcome::Skipped;
        return report;
    }
    const CheckedRenameResult renamed =
        CheckedRename(fs, path, j.newName, read.identity, options.journal, newNameTaken);
    switch (renamed.kind) {
        case CheckedRenameResult::Kind::Renamed:
            report.rename = RenameOutcome::Renamed;
            break;
        case CheckedRenameResult::Kind::Changed:
            // The count starts at 3 and falls by one with each new reading: Changed at 3 and at 2
            // reads again, Changed at 1 is reported as Failed, which makes three judgements at
            // most.
            if (judgementsLeft > 1) {
                // The new file has its own length, header and identity, so everything is read
                // afresh and the report built so far is dropped.
                return Finish(fs, path, ReadDataFile(fs, path), options, judgementsLeft - 1);
            }
            report.rename = RenameOutcome::Failed;
            report.renameError = renamed.error;
            break;
        // A taken name is not tried again: the same header and path would only lead to the same
        // `newName`.
        case CheckedRenameResult::Kind::TargetExists:
            report.rename = RenameOutcome::TargetExists;
            report.renameError = renamed.error;
            break;
        case CheckedRenameResult::Kind::Failed:
            report.rename = RenameOutcome::Failed;
            report.renameError = renamed.error;
            break;
    }
    return report;
}

}  // namespace

// The answer tells whether the file was right as found: one that was Marked gives false even when
// its rename succeeded.
bool VerifyDataFile(const std::string& path) {
    return VerifyDataFile(NativeFileSystem(), path).passed;
}

}  // namespace datacheck
