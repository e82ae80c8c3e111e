/*
 * Walks a file list once, gives each entry its status through the checker and gathers the failed
 * ones at the top. The host can end the walk between entries, and its caption is extended only
 * after the walk.
 */
#include "VerificationRun.h"

namespace datacheck {

bool DataFileChecker::Verify(const std::string& path) {
    last_ = VerifyDataFile(fs_, path, options_);
    return last_.passed;
}

std::string CaptionSummary(int failedCount) {
    return "   " + std::to_string(failedCount) + "个文件有问题!";
}

RunResult RunVerification(FileList& list, RunHost& host, FileChecker& checker,
                          RunObserver* observer) {
    RunResult result;
    if (list.Count() == 0) {
        host.AddCommand();
        result.ranAddCommand = true;
        return result;
    }
    int failed = 0;
    for (int i = 0; i < list.Count(); ++i) {
        // Asked before the status is touched, so unreached entries keep theirs: stopping at index
        // 2 of 5 leaves 3.
        if (host.StopRequested()) {
            result.stopped = true;
            result.notReached = list.Count() - i;
            break;
        }
        list.SetStatus(i, EntryStatus::Missing);
        std::string path = list.Caption(i);
        if (const auto nul = path.find('\0'); nul != std::string::npos) {
            path.resize(nul);  // a path counts up to its first NUL
        }
        if (!checker.Exists(path)) {
            list.SetStatus(i, EntryStatus::Missing);
            ++result.missing;
            continue;
        }
        const bool passed = checker.Verify(path);
        if (observer) {
            observer->Verified(i, passed);
        }
        if (passed) {
            list.SetStatus(i, EntryStatus::Passed);
            continue;
        }
        list.SetStatus(i, EntryStatus::Failed);
        // Entries below `failed` are the failed ones so far. With failures at 1 and 3, the swaps
        // are 0 with 1, then 1 with 3; only entries already examined move.
        list.Exchange(failed, i);
        ++failed;
    }
    result.failed = failed;
    if (failed > 0) {
        host.SetWindowCaption(host.WindowCaption() + CaptionSummary(failed));
    }
    return result;
}

}  // namespace datacheck
