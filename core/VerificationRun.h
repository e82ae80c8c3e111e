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
};

// How a run looks at one path: the existence test and the rule.
class FileChecker {
public:
    virtual ~FileChecker() = default;
    virtual bool Exists(const std::string& path) = 0;
    virtual bool Verify(const std::string& path) = 0;
    // Why the last Exists said no, when nothing being there is not the whole
    // story: what stands there instead, or why the path could not be examined.
    virtual std::string WhyMissing() const { return {}; }
};

// The data-file rule on a file system. The report of the last Verify stays
// available for callers that show more than the status.
class DataFileChecker : public FileChecker {
public:
    explicit DataFileChecker(FileSystem& fs, VerifyOptions options = {})
        : fs_(fs), options_(options) {}
    bool Exists(const std::string& path) override;
    bool Verify(const std::string& path) override;
    std::string WhyMissing() const override { return whyMissing_; }
    const FileReport& LastReport() const { return last_; }

private:
    FileSystem& fs_;
    VerifyOptions options_;
    FileReport last_;
    std::string whyMissing_;
};

// Told about each entry right after its file was verified, before it moves.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void Verified(int index, bool passed) = 0;
    // An entry found missing, with the checker's reason (often none).
    virtual void Missing(int index, const std::string& reason) {
        static_cast<void>(index);
        static_cast<void>(reason);
    }
};

struct RunResult {
    bool ranAddCommand = false;  // the list was empty
    int failed = 0;
    int missing = 0;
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
