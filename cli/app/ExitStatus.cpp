// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/app/ExitStatus.h"

#include "core/run/VerificationRun.h"

namespace datacheck::cli {

// Ranks the ways a run can end, first match winning: signal 2 with one failed and one missing
// entry gives 130, not 1.
ExitStatus RunExitStatus(const RunResult& result, int stopSignal) {
    if (result.outOfMemory) {
        return kOutOfMemory;
    }
    if (stopSignal != 0) {
        return StoppedBy(stopSignal);
    }
    if (result.failed > 0) {
        return kSomeFailed;
    }
    return result.missing > 0 ? kSomeMissing : kAllPassed;
}

}  // namespace datacheck::cli
