// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeCommand.h"

#include <cerrno>
#include <ostream>

#include "cli/CliApp.h"
#include "cli/CliOptions.h"
#include "report/shard/ShardMerge.h"

namespace datacheck::cli {

int MergeCommand(const std::vector<std::string>& reportFiles, bool json, std::ostream& out,
                 std::ostream& err) {
    const report::MergeOutcome merge = report::MergeReportFiles(reportFiles);
    // Only Merged goes on to use merge.run; any other kind ends here with nothing written to
    // `out`.
    if (merge.kind != report::MergeOutcome::Kind::Merged) {
        // Reports that cannot be merged are the caller's mistake: nothing was run.
        err << "datacheck-cli: --merge: " << merge.message << '\n';
        return kUsageError;
    }
    // Cleared so that an error number left from reading the reports is not given as the reason of
    // a failed write.
    errno = 0;
    report::WriteMergedReport(*merge.run, json, out);
    // Catches failures of the earlier writes too, since a stream keeps its error state.
    if (!out.flush()) {
        err << "datacheck-cli: cannot write the output: " << WriteError(errno) << '\n';
        return kOutputFailed;
    }
    return RunExitStatus(merge.run->result, 0);
}

}  // namespace datacheck::cli
