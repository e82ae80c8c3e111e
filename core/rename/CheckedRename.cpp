// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rename/CheckedRename.h"

namespace datacheck {
namespace {

// Only a finished rename drops the system's reason; the other kinds carry `result.error` along.
// Failed leaves the switch by `break` and shares the last return.
CheckedRenameResult FromRenameResult(const RenameResult& result) {
    switch (result.kind) {
        case RenameResult::Kind::Renamed:
            return {CheckedRenameResult::Kind::Renamed, {}};
        case RenameResult::Kind::TargetExists:
            return {CheckedRenameResult::Kind::TargetExists, result.error};
        case RenameResult::Kind::Failed:
            break;
    }
    return {CheckedRenameResult::Kind::Failed, result.error};
}

// Only a file system that tells which file a path names can tell a change;
// where it cannot, the path is taken to be the file.
bool NamesAnother(FileSystem& fs, const std::string& path,
                  const std::optional<FileIdentity>& judged) {
    if (!judged) {
        return false;
    }
    const auto now = fs.IdentityAt(path);
    // A path whose identity cannot be told now counts as unchanged, so the rename itself has to
    // meet a file that has vanished.
    return now && *now != *judged;
}

}  // namespace

CheckedRenameResult CheckedRename(FileSystem& fs, const std::string& from, const std::string& to,
                                  const std::optional<FileIdentity>& judged, RenameJournal* journal,
                                  std::optional<bool> takenAhead) {
    if (NamesAnother(fs, from, judged)) {
        return {CheckedRenameResult::Kind::Changed, ReasonKind::ReplacedAfterRead};
    }
    // Written down before the file is touched: a failure here returns with nothing renamed, and
    // AfterRename is not called.
    if (journal) {
        Reason error;
        if (!journal->BeforeRename(from, to, judged, error)) {
            return {CheckedRenameResult::Kind::Failed,
                    Reason::Because(ReasonKind::JournalNotWritten, std::move(error))};
        }
    }
    // PrivateNameOfLast speaks of the rename announced last, so it may be asked only after
    // BeforeRename. Without a journal the name is empty.
    CheckedRenameResult result = FromRenameResult(fs.RenameNoReplaceNamingAside(
        from, to, takenAhead, journal ? journal->PrivateNameOfLast() : std::string()));
    // The rename went by path, so the identity is tested again, now at `to`, to learn which file
    // was really moved.
    if (result.kind == CheckedRenameResult::Kind::Renamed && NamesAnother(fs, to, judged)) {
        // Replaced between the test and the rename: put the newcomer back.
        if (fs.RenameNoReplace(to, from).kind == RenameResult::Kind::Renamed) {
            result = {CheckedRenameResult::Kind::Changed, ReasonKind::ReplacedWhileRenamed};
        } else {
            // Moving back never replaces either: when `from` has been taken again, the newcomer
            // stays at `to` and the answer is Failed, not Changed.
            result = {CheckedRenameResult::Kind::Failed, ReasonKind::NotGivenOldNameBack};
        }
    }
    // A rename that was moved back is reported to the journal as not made.
    if (journal) {
        journal->AfterRename(result.kind == CheckedRenameResult::Kind::Renamed);
    }
    return result;
}

}  // namespace datacheck
