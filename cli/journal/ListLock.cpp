// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/journal/ListLock.h"

#include <chrono>
#include <string_view>
#include <thread>

#include "core/run/ShardAssignment.h"

namespace datacheck::cli {
namespace {

// The byte of a list: its fingerprint, its shard and the folder its relative
// paths are taken from, as a resumed run matches them.
std::uint64_t ListKey(const ListOfRun& list) {
    const std::string_view gap("\0", 1);
    std::uint64_t hash = Fnv1a64(list.fingerprint);
    for (const std::string* part : {&list.shard, &list.folder}) {
        hash = Fnv1a64(*part, Fnv1a64(gap, hash));
    }
    return hash;
}

}  // namespace

std::unique_ptr<JournalLock> TryListLock(const std::string& journalPath, const ListOfRun& list) {
    return TryJournalLock(journalPath, ListKey(list)).lock;
}

std::unique_ptr<JournalLock> WaitForListLock(const std::string& journalPath, const ListOfRun& list,
                                             const std::atomic<int>* stop, std::ostream& err,
                                             bool& stopped) {
    stopped = false;
    bool told = false;
    for (;;) {
        JournalLockAttempt attempt = TryJournalLock(journalPath, ListKey(list));
        if (attempt.state != JournalLockAttempt::State::Busy) {
            return std::move(attempt.lock);
        }
        if (stop && stop->load() != 0) {
            stopped = true;
            return nullptr;
        }
        if (!told) {
            err << "datacheck-cli: --resume: waiting for the run over this list that is still "
                   "going to end (its lock: "
                << JournalLockPath(journalPath) << ")\n"
                << std::flush;
            told = true;
        }
        // A signal's handler only sets `stop`: polling sees it within this.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace datacheck::cli
