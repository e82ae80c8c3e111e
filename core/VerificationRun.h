#pragma once

#include <string>

#include "FileList.h"
#include "FileSystem.h"
#include "VerifyDataFile.h"

namespace datacheck {

// What a run needs of the window around the list.
class RunHost {
public:
    virtual ~RunHost() = default;
    virtual std::string WindowCaption() const = 0;
    virtual void SetWindowCaption(const std::string& caption) = 0;
    // The Add command, performed instead of a run when the list is empty.
    virtual void AddCommand() = 0;
    // Asked before each entry's turn: true ends the run there, after the file
    // before it was done with. May be set from another thread or a signal.
    virtual bool StopRequested() const { return false; }
};

// How a run looks at one path: the existence test and the rule.
class FileChecker {
public:
    virtual ~FileChecker() = default;
    virtual bool Exists(const std::string& path) = 0;
    virtual bool Verify(const std::string& path) = 0;
};

// The data-file rule on a file system. The report of the last Verify stays
// available for callers that show more than the status.
class DataFileChecker : public FileChecker {
public:
    explicit DataFileChecker(FileSystem& fs, VerifyOptions options = {})
        : fs_(fs), options_(options) {}
    bool Exists(const std::string& path) override { return fs_.IsRegularFile(path); }
    bool Verify(const std::string& path) override;
    const FileReport& LastReport() const { return last_; }

private:
    FileSystem& fs_;
    VerifyOptions options_;
    FileReport last_;
};

// Told about each entry right after its file was verified, before it moves.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void Verified(int index, bool passed) = 0;
};

struct RunResult {
    bool ranAddCommand = false;  // the list was empty
    int failed = 0;
    int missing = 0;
    bool stopped = false;  // the host asked to stop
    int notReached = 0;    // entries left as they were because of that
};

// "   N个文件有问题!": what a run that found N failed files appends to the caption.
std::string CaptionSummary(int failedCount);

// Walks the list from the top: each entry gets the missing status at the start
// of its turn, then passed, missing or failed. Failed entries are exchanged up
// to the top in the order met, and the caption gains the summary when any
// failed. On an empty list the Add command runs instead. Errors are not caught:
// an exception leaves the entry being examined missing and the caption as it was.
RunResult RunVerification(FileList& list, RunHost& host, FileChecker& checker,
                          RunObserver* observer = nullptr);

}  // namespace datacheck
