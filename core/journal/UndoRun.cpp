// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal/UndoRun.h"

#include <map>
#include <memory>
#include <tuple>

#include "core/platform/PlainName.h"
#include "core/rename/CheckedRename.h"
#include "core/rename/PrivateName.h"

namespace datacheck {
namespace {

using NamePair = std::tuple<std::string, std::string, std::string>;  // folder, from, to

// The renames back that undos of `run` made (and did not find refused),
// by folder and names, with the undo that made each.
std::map<NamePair, std::string> RenamesBack(const std::vector<JournalRecord>& records,
                                            const std::string& run) {
    // Keyed by run and number together, because numbers start again in each run. Outcome lines
    // carry no `undoes`, so they find their intent by this key alone. The pointers lead into
    // `records`, which must stay unchanged meanwhile.
    std::map<std::pair<std::string, std::uint64_t>, const JournalRecord*> intents;
    for (const JournalRecord& record : records) {
        if (record.kind == JournalRecord::Kind::Intent && record.undoes == run) {
            intents[{record.run, record.n}] = &record;
        } else if (record.kind == JournalRecord::Kind::Outcome && !record.renamed) {
            intents.erase({record.run, record.n});
        }
    }
    std::map<NamePair, std::string> back;
    for (const auto& [key, record] : intents) {
        // When several undos made the same rename, the one whose run id sorts last is kept, as the
        // map is walked in key order.
        back[{record->folder, record->oldName, record->newName}] = record->run;
    }
    return back;
}

UndoStep::Kind FromCheckedRename(CheckedRenameResult::Kind kind) {
    switch (kind) {
        case CheckedRenameResult::Kind::Renamed:
            return UndoStep::Kind::Restored;
        case CheckedRenameResult::Kind::Changed:
            return UndoStep::Kind::Changed;
        case CheckedRenameResult::Kind::TargetExists:
            return UndoStep::Kind::TargetExists;
        case CheckedRenameResult::Kind::Failed:
            break;
    }
    return UndoStep::Kind::Failed;
}

// Whether the file `r` renamed bears its old name in `folder` and no file
// its new one, as after an undo or a run stopped before that rename.
bool BearsItsOldName(FileSystem& folder, const JournalRecord& r) {
    const char separator = folder.FolderSeparator();
    const IdentityLookup now = folder.LookUpIdentity(r.folder + separator + r.newName);
    return r.identity && now.error.empty() && !now.identity &&
           folder.LookUpIdentity(r.folder + separator + r.oldName).identity == r.identity;
}

// A run killed while the fallback of rename `r` had moved a name of the file
// aside left that private name as a second name of the file. It is removed
// only while it names the file the record's old or new name names.
void RemovePrivateName(FileSystem& folder, const JournalRecord& r, UndoStep& step) {
    const std::string aside = r.folder + folder.FolderSeparator() + PrivateName(r.run, r.n);
    const IdentityLookup left = folder.LookUpIdentity(aside);
    if (!left.error.empty()) {
        step.privateNameKept = aside;
        step.privateNameError = left.error;
        return;
    }
    if (!left.identity) {
        return;
    }
    for (const std::string& name : {step.to, step.from}) {
        if (left.identity == r.identity && folder.LookUpIdentity(name).identity == r.identity) {
            step.privateNameError = folder.RemoveSecondName(aside, name);
            if (!step.privateNameError.empty()) {
                step.privateNameKept = aside;
            }
            return;
        }
    }
    step.privateNameKept = aside;  // another file: not ours to remove
}

}  // namespace

// True when the file is known to bear its old name, whether this undo, an earlier one or a rename
// never made is the cause.
bool PutBack(const UndoStep& step) {
    return step.kind == UndoStep::Kind::Restored || step.kind == UndoStep::Kind::AlreadyUndone ||
           step.kind == UndoStep::Kind::NotRenamed;
}

std::size_t DropRenamesLeavingTheFolder(std::vector<JournalRecord>& records, char separator) {
    const auto size = records.size();
    std::erase_if(records, [separator](const JournalRecord& record) {
        return record.kind == JournalRecord::Kind::Intent &&
               (!IsPlainName(record.oldName, separator) || !IsPlainName(record.newName, separator));
    });
    return size - records.size();
}

// Searches from the newest record. Unlike RunChooser, an empty selector takes the last run here,
// even one that is an undo or renamed nothing.
std::optional<std::string> FindRun(const std::vector<JournalRecord>& records,
                                   const std::string& selector) {
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->kind != JournalRecord::Kind::Outcome && it->run.starts_with(selector)) {
            return it->run;
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> UndoRunSteps(FileSystem& fs, const std::vector<JournalRecord>& records,
                                          const std::string& run, RenameJournal* journal,
                                          std::vector<UndoStep>& steps,
                                          const std::function<bool()>& stopRequested) {
    std::map<std::uint64_t, bool> outcomes;
    std::vector<const JournalRecord*> intents;
    for (const JournalRecord& record : records) {
        if (record.run != run) {
            continue;
        }
        if (record.kind == JournalRecord::Kind::Outcome) {
            outcomes[record.n] = record.renamed;
        } else if (record.kind == JournalRecord::Kind::Intent) {
            intents.push_back(&record);
        }
    }
    const auto back = RenamesBack(records, run);
    const char separator = fs.FolderSeparator();
    // The folder of the renames last put back, held open: a run's renames
    // mostly follow each other in one folder.
    std::unique_ptr<FileSystem> folder;
    std::string folderPath;
    Reason folderError;
    const auto openFolder = [&](const std::string& path) {
        if (!folder || folderPath != path) {
            folderPath = path;
            folder = fs.OpenFolder(path, folderError);
        }
    };
    const auto refused = [&outcomes](const JournalRecord& r) {
        const auto outcome = outcomes.find(r.n);
        return outcome != outcomes.end() && !outcome->second;
    };
    for (auto it = intents.rbegin(); it != intents.rend(); ++it) {
        const JournalRecord& r = **it;
        if (refused(r)) {
            continue;  // refused at the time: nothing to put back
        }
        if (stopRequested && stopRequested()) {
            // What is left counts only the files that do not bear their old
            // name: an undo of a run put back already leaves nothing to do.
            std::uint64_t notPutBack = 0;
            for (; it != intents.rend(); ++it) {
                if (!refused(**it)) {
                    openFolder((*it)->folder);
                    notPutBack += folder && BearsItsOldName(*folder, **it) ? 0 : 1;
                }
            }
            return notPutBack;
        }
        UndoStep step;
        step.from = r.folder + separator + r.newName;
        step.to = r.folder + separator + r.oldName;
        openFolder(r.folder);
        // Every name is looked up and renamed within the folder only. A
        // folder that is not there holds neither name.
        const IdentityLookup now =
            folder ? folder->LookUpIdentity(step.from) : IdentityLookup{std::nullopt, folderError};
        if (!r.identity) {
            step.kind = UndoStep::Kind::Failed;
            step.error = ReasonKind::JournalNamesNoFile;
        } else if (!now.error.empty()) {
            step.kind = UndoStep::Kind::Failed;
            step.error = Reason::Because(ReasonKind::NewNameNotExamined, now.error);
        } else if (!now.identity) {
            const IdentityLookup old = folder ? folder->LookUpIdentity(step.to) : IdentityLookup{};
            const auto undo = back.find({r.folder, r.newName, r.oldName});
            if (old.identity == r.identity && undo != back.end()) {
                step.kind = UndoStep::Kind::AlreadyUndone;
                step.undoneBy = undo->second;
            } else if (old.identity == r.identity) {
                // The run stopped between writing the rename down and making it.
                step.kind = UndoStep::Kind::NotRenamed;
            } else {
                step.kind = UndoStep::Kind::Changed;
                step.error = ReasonKind::NoFileAtNewName;
            }
        } else if (now.identity != r.identity) {
            step.kind = UndoStep::Kind::Changed;
            step.error = ReasonKind::AnotherFileAtNewName;
        } else if (folder->LookUpIdentity(step.to).identity == r.identity) {
            // Both names are the file: a rename (of the run, or of an undo of
            // it) stopped between linking the new name and removing the old.
            // The journal holds this pair, so the second name is ours to remove.
            const RenameResult finished = folder->FinishStoppedRename(step.from, step.to);
            step.kind = finished.kind == RenameResult::Kind::Renamed ? UndoStep::Kind::Restored
                                                                     : UndoStep::Kind::Failed;
            step.error = finished.error;
        } else {
            const CheckedRenameResult renamed =
                CheckedRename(*folder, step.from, step.to, r.identity, journal);
            step.kind = FromCheckedRename(renamed.kind);
            step.error = renamed.error;
        }
        steps.push_back(std::move(step));
        // After the step is known, so that an undo ended here keeps it.
        if (folder) {
            RemovePrivateName(*folder, r, steps.back());
        }
    }
    return std::nullopt;
}

// For callers that need no stopping. The steps are returned only at the end, so an exception loses
// them; UndoRunSteps leaves them with its caller.
std::vector<UndoStep> UndoRun(FileSystem& fs, const std::vector<JournalRecord>& records,
                              const std::string& run, RenameJournal* journal) {
    std::vector<UndoStep> steps;
    UndoRunSteps(fs, records, run, journal, steps);
    return steps;
}

}  // namespace datacheck
