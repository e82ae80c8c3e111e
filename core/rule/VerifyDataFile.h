// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/platform/FileSystem.h"
#include "core/rename/RenameJournal.h"
#include "core/rule/HeaderReader.h"
#include "core/rule/Judgement.h"

namespace datacheck {

enum class RenameOutcome {
    NotNeeded,     // passed, or failed in a way that leaves the file untouched
    Renamed,       // the file now bears the new name
    TargetExists,  // a file with the new name exists; both stay as they are
    Failed,        // the platform refused, or the file kept changing; it keeps its name
    Skipped,       // a dry run: the rename was only judged
};

// What became of one file.
struct FileReport {
    bool passed = false;
    bool opened = false;      // the length is known
    Reason openError;         // why it could not be opened
    bool readFailed = false;  // opened, but the header could not be read
    Reason readError;         // why, where the system said
    Judgement judgement;      // meaningful once opened and read
    RenameOutcome rename = RenameOutcome::NotNeeded;
    Reason renameError;                    // why the rename failed
    std::optional<FileIdentity> identity;  // the file judged, where the platform tells
};

// What reading a file gives, before anything is judged: its length, identity
// and header. The file is closed again when this is at hand.
struct DataFileRead {
    bool opened = false;
    Reason openError;
    bool resourceShort = false;  // not opened for the system's shortage, not the file's
    std::int64_t size = 0;
    std::optional<FileIdentity> identity;
    HeaderRead header;
    // The judgement for the path it was read by, formed where the file was
    // read (a reader thread) so that the run's own thread need not.
    std::optional<Judgement> judgement;
    // Whether the judgement's new name was taken when the file was read, for
    // file systems whose rename looks its target up first (LookUpTarget).
    std::optional<bool> newNameTaken;
};

struct VerifyOptions {
    bool rename = true;                // false: judge only, touch nothing
    RenameJournal* journal = nullptr;  // hears of every rename before it is made
};

// Judges the file at `path` (up to its first NUL) by its header and renames it
// when its name or size is wrong. A file that cannot be opened or read, or that
// ends before the length it had when opened, fails and is left as it is.
FileReport VerifyDataFile(FileSystem& fs, const std::string& path, VerifyOptions options = {});

// The two halves of VerifyDataFile, for callers that read files ahead: one
// open for the length and the header, then the judgement and the rename. A
// file is renamed only while its path still names the file that was read;
// a file replaced meanwhile is read and judged again.
DataFileRead ReadDataFile(FileSystem& fs, const std::string& path);
// The reading half on a file already open.
DataFileRead ReadOpenFile(OpenFile& file);
// Forms the judgement of a file read by `path` (up to its first NUL), where the
// header could be read.
void JudgeRead(DataFileRead& read, const std::string& path, char folderSeparator);
// Looks the judgement's new name up where the file was read, when `fs`
// looks a rename's target up first.
void LookUpNewName(FileSystem& fs, DataFileRead& read);
FileReport FinishVerification(FileSystem& fs, const std::string& path, DataFileRead read,
                              VerifyOptions options = {});

// The rule on the native file system: true when the file passed.
bool VerifyDataFile(const std::string& path);

}  // namespace datacheck
