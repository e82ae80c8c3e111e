// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shard/FailureCodes.h"

namespace datacheck::report {

// Turns findings and rename outcomes into fixed words and back. The reverse lookups hold no words
// of their own: they try each listed value and compare the word with what the forward function
// returns for it, so a spelling changed there changes in both directions. A new value needs a case
// in the switch and a place in the reverse list.
const char* FindingCode(Finding finding) {
    switch (finding) {
        case Finding::Passed:
            return "passed";
        case Finding::UnknownFormat:
            return "unknown_format";
        case Finding::IncompleteHeader:
            return "incomplete_header";
        case Finding::UnacceptableNameCode:
            return "unacceptable_name_code";
        case Finding::SizeOutOfRange:
            return "size_out_of_range";
        case Finding::Marked:
            break;
    }
    // Reached by Marked, and by a value outside the enumeration, so the function returns a word on
    // every path.
    return "marked";
}

const char* RenameCode(RenameOutcome rename) {
    switch (rename) {
        case RenameOutcome::NotNeeded:
            return "not_needed";
        case RenameOutcome::Renamed:
            return "renamed";
        case RenameOutcome::TargetExists:
            return "target_exists";
        case RenameOutcome::Failed:
            return "failed";
        case RenameOutcome::Skipped:
            break;
    }
    return "skipped";
}

std::optional<Finding> FindingOfCode(std::string_view word) {
    for (const Finding f :
         {Finding::Passed, Finding::UnknownFormat, Finding::IncompleteHeader,
          Finding::UnacceptableNameCode, Finding::SizeOutOfRange, Finding::Marked}) {
        // Compares contents, case included: "Passed" matches nothing.
        if (word == FindingCode(f)) {
            return f;
        }
    }
    return std::nullopt;
}

std::optional<RenameOutcome> RenameOfCode(std::string_view word) {
    for (const RenameOutcome r :
         {RenameOutcome::NotNeeded, RenameOutcome::Renamed, RenameOutcome::TargetExists,
          RenameOutcome::Failed, RenameOutcome::Skipped}) {
        if (word == RenameCode(r)) {
            return r;
        }
    }
    return std::nullopt;
}

}  // namespace datacheck::report
