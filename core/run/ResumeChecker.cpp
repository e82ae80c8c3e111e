// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/ResumeChecker.h"

#include <utility>

#include "core/rename/PrivateName.h"

namespace datacheck {

ResumeChecker::ResumeChecker(CutRunDisk& fs, JudgedTurns& judged, FileChecker& rest,
                             const std::vector<JournalRecord>& renamesAfter, std::string run,
                             JournalWriter* journal)
    : fs_(fs),
      judged_(judged),
      rest_(rest),
      run_(std::move(run)),
      journal_(journal),
      separator_(fs.FolderSeparator()) {
    for (const JournalRecord& r : renamesAfter) {
        byOld_.emplace(fs_.Key(r.folder, r.oldName), r);
        if (r.oldName != r.newName) {  // a rename onto its own name creates nothing
            created_[fs_.Key(r.folder, r.newName)].insert(r.n);
        }
    }
}

bool ResumeChecker::Made(const JournalRecord& r, const std::string& path) {
    if (r.newName == r.oldName) {
        return false;  // a name that is its own new name is never renamed
    }
    const std::string newPath = r.folder + separator_ + r.newName;
    const auto atNew = fs_.IdentityAt(newPath);
    if (!atNew) {
        return false;
    }
    if (r.identity ? *atNew != *r.identity : fs_.IsRegularFile(path)) {
        return false;
    }
    // Stopped between linking the new name and removing the old one, or
    // after moving the old one aside: the journal holds the pair, so the
    // second name is the run's own to remove.
    if (const auto atOld = fs_.IdentityAt(path); atOld && *atOld == *atNew) {
        fs_.FinishStoppedRename(path, newPath);
    }
    const std::string aside = r.folder + separator_ + PrivateName(r.run, r.n);
    if (const auto atAside = fs_.IdentityAt(aside); atAside && *atAside == *atNew) {
        fs_.RemoveSecondName(aside, newPath);
    }
    return true;
}

bool ResumeChecker::Exists(const std::string& path) {
    if (replayed_ < judged_.Count()) {
        ++replayed_;
        turn_ = judged_.Next();
        answer_ = Answer::Judged;
        return turn_.exists;
    }
    const bool there = rest_.Exists(path);  // keeps the reading ahead in step
    answer_ = Answer::Rest;
    if (byOld_.empty()) {
        return there;
    }
    const std::string key = fs_.Key(path);
    const auto created = created_.find(key);
    const auto it = byOld_.find(key);
    // A name an earlier rename of the cut run created, and a later one took
    // away again, is not there yet before the first.
    if (it != byOld_.end() &&
        (created == created_.end() || *created->second.begin() > it->second.n)) {
        const JournalRecord r = it->second;
        byOld_.erase(it);
        fs_.Reached(r);
        if (const auto made = created_.find(fs_.Key(r.folder, r.newName));
            made != created_.end() && made->second.erase(r.n) && made->second.empty()) {
            created_.erase(made);
        }
        if (Made(r, path)) {
            DataFileRead read = ReadDataFile(fs_, r.folder + separator_ + r.newName);
            if (read.opened && !read.header.readFailed) {
                JudgeRead(read, path, separator_);
            }
            turn_ = {};
            turn_.exists = true;
            turn_.report = FinishVerification(fs_, path, std::move(read), {.rename = false});
            turn_.report.rename = RenameOutcome::Renamed;
            if (turn_.report.judgement.newName.empty()) {
                // The file cannot be read again at its new name (descriptors
                // used up, say): the report still names the name it has, in
                // the folder as the list spells it.
                const std::string folder = SplitFolder(path, separator_).first;
                turn_.report.judgement.newName =
                    folder.empty() ? r.newName : folder + separator_ + r.newName;
            }
            answer_ = Answer::Renamed;
            return true;
        }
        if (journal_) {
            journal_->NotMade(r.n);
        }
        return there;
    }
    if (created != created_.end()) {
        // The cut run renamed a file to this name only after this turn.
        turn_ = {};
        answer_ = Answer::Judged;
        return false;
    }
    return there;
}

FileReport ResumeChecker::Verify(const std::string& path) {
    if (answer_ == Answer::Rest) {
        return rest_.Verify(path);
    }
    return std::move(turn_.report);
}

Reason ResumeChecker::WhyMissing() const {
    return answer_ == Answer::Rest ? rest_.WhyMissing() : turn_.whyMissing;
}

}  // namespace datacheck
