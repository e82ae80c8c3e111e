#include "VerifyDataFile.h"

#include "HeaderReader.h"
#include "LengthCheckedSource.h"

namespace datacheck {

FileReport VerifyDataFile(FileSystem& fs, const std::string& pathText, VerifyOptions options) {
    // The path ends at its first NUL, as it does for the file system: judging
    // the longer text would find a wrong name where there is none.
    const std::string path = pathText.substr(0, pathText.find('\0'));
    FileReport report;
    {
        // One open serves the length and the header; it is closed before any rename.
        auto file = fs.OpenForReading(path, report.openError);
        if (!file) {
            return report;
        }
        report.opened = true;
        report.judgement.actualSize = file->Size();
        LengthCheckedSource bytes(*file);
        const HeaderRead header = ReadHeader(bytes);
        if (header.readFailed) {
            report.readFailed = true;
            report.judgement.fields = header.fields;
            return report;
        }
        report.judgement = JudgeDataFile(header.fields, path, file->Size(), fs.FolderSeparator());
    }

    const Judgement& j = report.judgement;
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
