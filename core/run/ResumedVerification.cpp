// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/ResumedVerification.h"

#include <new>
#include <optional>

#include "core/run/ReadAheadChecker.h"

namespace datacheck {
namespace {

// The entries of a list from `first` on: the paths still to be read.
class ListFrom final : public FileList {
public:
    // Shifts indexes by `first`: with 100 entries and first 40, Count() is 60 and index 0 is entry
    // 40. Only a reference is kept, so the list must outlive this view.
    ListFrom(const FileList& list, int first) : list_(list), first_(first) {}
    int Count() const override { return list_.Count() - first_; }
    std::string Caption(int index) const override { return list_.Caption(first_ + index); }
    std::size_t CaptionSize(int index) const override { return list_.CaptionSize(first_ + index); }
    std::string_view CaptionView(int index, std::string& storage) const override {
        return list_.CaptionView(first_ + index, storage);
    }
    // Writes through this view are dropped; the walk below gets the full list itself.
    void SetCaption(int, const std::string&) override {}
    EntryStatus Status(int index) const override { return list_.Status(first_ + index); }
    void SetStatus(int, EntryStatus) override {}

private:
    const FileList& list_;
    int first_;
};

}  // namespace

RunResult ResumeVerification(FileList& list, RunHost& host, FileSystem& fs, VerifyOptions options,
                             RunObserver* observer, int readers, const CutRun& cut,
                             JournalWriter* journal) {
    if (list.Count() == 0) {
        host.AddCommand();
        return RunResult{.ranAddCommand = true};
    }
    const int judged = static_cast<int>(cut.judged.Count());
    // Declared before the two checkers that read through it, so that it is destroyed after them.
    CutRunDisk disk(fs, cut.renamesAfter, cut.workingFolder);
    // An optional lets the construction alone stand inside the try, while the checker lives on for
    // the walk.
    std::optional<ReadAheadChecker> rest;
    try {
        rest.emplace(disk, ListFrom(list, judged), options, readers,
                     ReadAheadChecker::ThreadStarter{}, ReaderKindFromEnvironment());
    } catch (const std::bad_alloc&) {
        // The walk has not begun, so even the entries the checkpoint judged count as not reached.
        return RunResult{.stopped = true, .outOfMemory = true, .notReached = list.Count()};
    }
    // The first `judged` turns come from the checkpoint; the next one meets index 0 of `rest`.
    ResumeChecker checker(disk, cut.judged, *rest, cut.renamesAfter, cut.run, journal);
    return WalkFileList(list, host, checker, observer);
}

}  // namespace datacheck
