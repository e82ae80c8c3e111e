/*
 * Checks a data file in two halves: ReadDataFile gathers the size, identity and header, and
 * FinishVerification judges them and renames the file when the finding asks for it. The halves are
 * separate so that the reading can be done earlier than the judging. VerifyDataFile runs one
 * straight after the other.
 */
#include "VerifyDataFile.h"

#include "LengthCheckedSource.h"
#include "PathUpToNul.h"

namespace datacheck {

DataFileRead ReadDataFile(FileSystem& fs, const std::string& pathText) {
    DataFileRead read;
    // One open serves the length and the header; it is closed before any rename.
    auto [file, error] = fs.OpenForReading(PathUpToNul(pathText));
    if (!file) {
        read.openError = std::move(error);
        return read;
    }
    read.opened = true;
    read.size = file->Size();
    read.identity = file->Identity();
    LengthCheckedSource bytes(*file);
    read.header = ReadHeader(bytes);
    return read;
}

FileReport VerifyDataFile(FileSystem& fs, const std::string& path, VerifyOptions options) {
    return FinishVerification(fs, path, ReadDataFile(fs, path), options);
}

FileReport FinishVerification(FileSystem& fs, const std::string& pathText, const DataFileRead& read,
                              VerifyOptions options) {
    const std::string path = PathUpToNul(pathText);
    FileReport report;
    report.openError = read.openError;
    if (!read.opened) {
        return report;
    }
    report.opened = true;
    report.judgement.actualSize = read.size;
    // A header that could not be read is not judged, so no rename can follow; the size and the
    // fields obtained are still reported.
    if (read.header.readFailed) {
        report.readFailed = true;
        report.judgement.fields = read.header.fields;
        return report;
    }
    // This replaces the whole judgement, including the size stored above, which is why the size is
    // passed in again.
    report.judgement = JudgeDataFile(read.header.fields, path, read.size, fs.FolderSeparator());

    const Judgement& j = report.judgement;
    // Taken from the judgement before any rename, so a rename that fails does not change whether
    // the file passed.
    report.passed = j.passed();
    if (j.finding != Finding::Marked) {
        return report;
    }
    if (!options.rename) {
        report.rename = RenameOutcome::Skipped;
        return report;
    }
    const RenameResult renamed = fs.RenameNoReplace(path, j.newName);
    switch (renamed.kind) {
        case RenameResult::Kind::Renamed:
            report.rename = RenameOutcome::Renamed;
            break;
        case RenameResult::Kind::TargetExists:
            report.rename = RenameOutcome::TargetExists;
            report.renameError = renamed.error;
            break;
        case RenameResult::Kind::Failed:
            report.rename = RenameOutcome::Failed;
            report.renameError = renamed.error;
            break;
    }
    return report;
}

bool VerifyDataFile(const std::string& path) {
    return VerifyDataFile(NativeFileSystem(), path).passed;
}

}  // namespace datacheck
