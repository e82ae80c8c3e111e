#include "core/journal/UndoRun.h"

#include <map>

#include "core/rule/CheckedRename.h"

namespace datacheck {

std::optional<std::string> FindRun(const std::vector<JournalRecord>& records,
                                   const std::string& selector) {
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->kind != JournalRecord::Kind::Outcome && it->run.starts_with(selector)) {
            return it->run;
        }
    }
    return std::nullopt;
}

std::vector<UndoStep> UndoRun(FileSystem& fs, const std::vector<JournalRecord>& records,
                              const std::string& run, RenameJournal* journal) {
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
    const char separator = fs.FolderSeparator();
    std::vector<UndoStep> steps;
    for (auto it = intents.rbegin(); it != intents.rend(); ++it) {
        const JournalRecord& r = **it;
        const auto outcome = outcomes.find(r.n);
        if (outcome != outcomes.end() && !outcome->second) {
            continue;  // refused at the time: nothing to put back
        }
        UndoStep step;
        step.from = r.folder + separator + r.newName;
        step.to = r.folder + separator + r.oldName;
        const auto now = fs.IdentityAt(step.from);
        if (!r.identity) {
            step.kind = UndoStep::Kind::Failed;
            step.error = "the journal does not say which file was renamed";
        } else if (!now && fs.IdentityAt(step.to) == r.identity) {
            // The run stopped between writing the rename down and making it.
            step.kind = UndoStep::Kind::NotRenamed;
        } else if (now != r.identity) {
            step.kind = UndoStep::Kind::Changed;
            step.error = now ? "another file bears the new name now" : "no file bears the new name";
        } else {
            const CheckedRenameResult back =
                CheckedRename(fs, step.from, step.to, r.identity, journal);
            step.error = back.error;
            switch (back.kind) {
                case CheckedRenameResult::Kind::Renamed:
                    step.kind = UndoStep::Kind::Restored;
                    break;
                case CheckedRenameResult::Kind::Changed:
                    step.kind = UndoStep::Kind::Changed;
                    break;
                case CheckedRenameResult::Kind::TargetExists:
                    step.kind = UndoStep::Kind::TargetExists;
                    break;
                case CheckedRenameResult::Kind::Failed:
                    step.kind = UndoStep::Kind::Failed;
                    break;
            }
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace datacheck
