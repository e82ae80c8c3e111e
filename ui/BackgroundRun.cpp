// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/BackgroundRun.h"

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/memory/ByteArena.h"
#include "core/run/FileList.h"
#include "core/run/RunObserver.h"
#include "report/PackedReport.h"
#include "ui/FileListModel.h"
#include "ui/OffThread.h"
#include "ui/RunProgress.h"

namespace {

using datacheck::EntryStatus;
using datacheck::report::PackedReader;

// One change the run made, as the window applies it. What a change carries
// besides (a caption, a file's report, a reason) is packed, in order, in the
// text of the changes it came with: a million files make millions of changes,
// and a change of its own heap objects each would cost hundreds of bytes.
struct Change {
    enum class Kind : std::uint8_t { Turn, Status, Caption, Exchange, Verified, Missing, Summary };
    Kind kind = Kind::Turn;
    int a = 0;  // the entry (the first of an exchange; the count of a summary)
    int b = 0;  // the status, the second entry of an exchange, the count of a turn
};

struct ChangeBatch {
    std::vector<Change> changes;
    std::string packed;  // what the changes carry, in their order

    void clear() {
        changes.clear();
        packed.clear();
    }
};

void PutReason(std::string& out, const datacheck::Reason& reason) {
    out += static_cast<char>(reason.kind);
    out += static_cast<char>(reason.cause);
    datacheck::report::PutPackedNumber(out, reason.code);
    datacheck::report::PutPackedText(out, reason.detail);
}

datacheck::Reason ReadReason(PackedReader& read) {
    datacheck::Reason reason;
    reason.kind = static_cast<datacheck::ReasonKind>(read.Byte());
    reason.cause = static_cast<datacheck::ReasonKind>(read.Byte());
    reason.code = static_cast<std::uint32_t>(read.Number());
    read.Text(reason.detail);
    return reason;
}

// The changes on their way from the run's thread to the window's, in order.
// The run's thread pushes; the window's applies them in slices, each slice one
// notice to the list view, so that neither the window waits for the run nor
// a burst of changes holds the window up. The run waits instead when the
// window is more than a batch behind, so that what is on its way stays a few
// hundred kilobytes however slow the window is.
class Changes final : public QObject {
public:
    Changes(FileListModel& items, datacheck::RunHost& host, RunProgress& progress,
            datacheck::RunObserver& records)
        : items_(items), host_(host), progress_(progress), records_(records) {
        later_.setSingleShot(true);
        connect(&later_, &QTimer::timeout, this, [this] { ApplySlice(); });
    }

    // Adds a change, and with it what `pack(text)` appends to the text of the
    // changes. Waits while a whole batch is on its way, except on the window's
    // own thread (a run that could not have a thread of its own), which would
    // wait for itself.
    template <class Pack>
    void Push(Change change, Pack pack) {
        const bool mayWait = QThread::currentThread() != thread();
        bool wake = false;
        {
            std::unique_lock lock(mutex_);
            if (mayWait) {
                room_.wait(lock, [this] { return pending_.changes.size() < kRunChangesWaiting; });
            }
            pending_.changes.push_back(change);
            pack(pending_.packed);
            wake = !wakePosted_;
            wakePosted_ = true;
        }
        if (wake) {
            QMetaObject::invokeMethod(
                this, [this] { Wake(); }, Qt::QueuedConnection);
        }
    }
    void Push(Change change) {
        Push(change, [](std::string&) {});
    }

    // Waits, taking the window's events, until whatever came was applied; for
    // the end of the run, when the window may still be behind it.
    void WaitUntilApplied() {
        QEventLoop loop;
        waiting_ = &loop;
        while (!Applied()) {
            loop.exec();
        }
        waiting_ = nullptr;
    }

    // The captions the run's changes replaced, which its thread may still be
    // reading, go once the run has ended.
    void ReleaseReplaced() { std::vector<std::string>().swap(replaced_); }

private:
    bool Applied() {
        const std::lock_guard lock(mutex_);
        return pending_.changes.empty() && next_ == taken_.changes.size();
    }

    // The first changes are shown at once; later ones at most about once a
    // frame, so that the list repaints for many changes at a time.
    void Wake() {
        if (sliceDue_ || later_.isActive()) {
            return;  // one slice at a time is due
        }
        const auto since = std::chrono::steady_clock::now() - lastSlice_;
        if (since >= kGap) {
            ApplySlice();
        } else {
            later_.start(std::chrono::duration_cast<std::chrono::milliseconds>(kGap - since));
        }
    }

    // Applies the next changes for at most a slice of time.
    void ApplySlice() {
        sliceDue_ = false;
        bool roomMade = false;
        {
            const std::lock_guard lock(mutex_);
            wakePosted_ = false;
            if (next_ == taken_.changes.size()) {
                taken_.clear();  // the arrays keep their room for the next batch
                next_ = 0;
                packedAt_ = 0;
                std::swap(taken_, pending_);
                roomMade = !taken_.changes.empty();
            }
        }
        if (roomMade) {
            room_.notify_one();
        }
        lastSlice_ = std::chrono::steady_clock::now();
        const auto until = lastSlice_ + kSlice;
        {
            FileListModel::Batch batch(items_);
            for (int n = 0; next_ < taken_.changes.size(); ++n) {
                if (n % 64 == 63 && std::chrono::steady_clock::now() >= until) {
                    break;
                }
                Apply(taken_.changes[next_++]);
            }
        }
        bool more = next_ < taken_.changes.size();
        if (!more) {
            const std::lock_guard lock(mutex_);
            more = !pending_.changes.empty();
        }
        if (more) {
            // Behind the run: the next slice as soon as the window's other
            // events were taken.
            sliceDue_ = true;
            QMetaObject::invokeMethod(
                this, [this] { ApplySlice(); }, Qt::QueuedConnection);
        } else if (waiting_) {
            waiting_->quit();
        }
    }

    void Apply(const Change& change) {
        PackedReader read(taken_.packed, packedAt_);
        switch (change.kind) {
            case Change::Kind::Turn:
                progress_.TurnBegins(change.a, change.b);
                records_.TurnBegins(change.a, change.b);
                break;
            case Change::Kind::Status:
                // As ListViewFileList: a status other than failed drops the note.
                if (change.b != static_cast<int>(EntryStatus::Failed)) {
                    if (items_.HasNote(change.a)) {
                        items_.SetNote(change.a, {});
                    }
                } else {
                    progress_.CountFailed();
                }
                items_.SetStateIndex(change.a, change.b);
                break;
            case Change::Kind::Caption:
                replaced_.push_back(items_.SetCaptionBytes(change.a, std::string(read.Text())));
                break;
            case Change::Kind::Exchange:
                items_.Exchange(change.a, change.b);
                break;
            case Change::Kind::Verified: {
                // Packed beside the entry's caption, which is the run's at its turn.
                datacheck::FileReport report;
                read = PackedReader(taken_.packed, datacheck::report::ReadPackedReport(
                                                       taken_.packed, packedAt_,
                                                       items_.CaptionBytes(change.a), report));
                records_.Verified(change.a, std::move(report));
                break;
            }
            case Change::Kind::Missing:
                records_.Missing(change.a, ReadReason(read));
                break;
            case Change::Kind::Summary:
                host_.AppendFailureSummary(change.a);
                break;
        }
        packedAt_ = read.At();
    }

    static constexpr std::chrono::milliseconds kSlice{8};
    static constexpr std::chrono::milliseconds kGap{15};

    FileListModel& items_;
    datacheck::RunHost& host_;
    RunProgress& progress_;
    datacheck::RunObserver& records_;
    std::mutex mutex_;
    std::condition_variable room_;  // for the run, when pending_ was taken
    ChangeBatch pending_;           // pushed, not yet taken
    bool wakePosted_ = false;
    ChangeBatch taken_;  // taken by the window's thread, applied up to next_
    std::size_t next_ = 0;
    std::size_t packedAt_ = 0;  // where the next change's packed part starts
    std::vector<std::string> replaced_;
    QTimer later_;
    std::chrono::steady_clock::time_point lastSlice_;
    QEventLoop* waiting_ = nullptr;
    bool sliceDue_ = false;  // posted to this thread
};

// The list the run walks on its own thread: the model's own captions, read in
// place, and the entries' statuses, kept in the run's order as it changes
// them, each change passed on. The model's caption bytes do not move while
// the window applies those changes (an exchange swaps the strings, whose heap
// bytes stay where they are; a caption replaced is kept until the run ends),
// and nothing else edits the list meanwhile: the window refuses every command
// that would, which the model asserts (FileListModel::LendCaptions).
class QueuedFileList final : public datacheck::FileList {
public:
    QueuedFileList(const FileListModel& items, Changes& changes) : changes_(changes) {
        const int count = items.Count();
        captions_.reserve(static_cast<std::size_t>(count));
        statuses_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const std::string& caption = items.CaptionBytes(i);
            // A short caption is held inside its string, which an exchange
            // moves: such a one is copied.
            const auto* const inside = reinterpret_cast<const char*>(&caption);
            const bool heldInside =
                caption.data() >= inside && caption.data() < inside + sizeof caption;
            captions_.push_back(heldInside ? own_.Keep(caption) : std::string_view(caption));
            statuses_.push_back(static_cast<EntryStatus>(items.StateIndex(i)));
        }
    }

    int Count() const override { return static_cast<int>(captions_.size()); }
    std::string Caption(int index) const override { return std::string(captions_[At(index)]); }
    std::size_t CaptionSize(int index) const override { return captions_[At(index)].size(); }
    std::string_view CaptionView(int index, std::string&) const override {
        return captions_[At(index)];
    }
    bool CaptionViewsStay() const override { return true; }
    void SetCaption(int index, const std::string& caption) override {
        captions_[At(index)] = own_.Keep(caption);
        changes_.Push(Change{Change::Kind::Caption, index, 0}, [&caption](std::string& packed) {
            datacheck::report::PutPackedText(packed, caption);
        });
    }
    EntryStatus Status(int index) const override { return statuses_[At(index)]; }
    void SetStatus(int index, EntryStatus status) override {
        statuses_[At(index)] = status;
        changes_.Push(Change{Change::Kind::Status, index, static_cast<int>(status)});
    }
    void Exchange(int a, int b) override {
        if (a == b) {
            return;
        }
        std::swap(captions_[At(a)], captions_[At(b)]);
        std::swap(statuses_[At(a)], statuses_[At(b)]);
        changes_.Push(Change{Change::Kind::Exchange, a, b});
    }

    void Release() {
        std::vector<std::string_view>().swap(captions_);
        std::vector<EntryStatus>().swap(statuses_);
        own_ = datacheck::ByteArena();
    }

private:
    static std::size_t At(int index) { return static_cast<std::size_t>(index); }

    std::vector<std::string_view> captions_;
    std::vector<EntryStatus> statuses_;
    datacheck::ByteArena own_{std::size_t{4} << 10};  // the captions not read in place
    Changes& changes_;
};

// The window as the run's thread sees it: the stop request asked of the
// window's host (it may be asked from any thread), everything else passed on.
class QueuedHost final : public datacheck::RunHost {
public:
    QueuedHost(const datacheck::RunHost& host, Changes& changes) : host_(host), changes_(changes) {}
    void AppendFailureSummary(int failedCount) override {
        changes_.Push(Change{Change::Kind::Summary, failedCount, 0});
    }
    void AddCommand() override {}  // the window runs it itself on an empty list
    bool StopRequested() const override { return host_.StopRequested(); }

private:
    const datacheck::RunHost& host_;
    Changes& changes_;
};

// The turns for the bar, and what the run found of each entry for the
// window's records, passed on in order with the statuses.
class QueuedObserver final : public datacheck::RunObserver {
public:
    QueuedObserver(const QueuedFileList& list, Changes& changes) : list_(list), changes_(changes) {}
    void TurnBegins(int index, int count) override {
        changes_.Push(Change{Change::Kind::Turn, index, count});
    }
    void Verified(int index, datacheck::FileReport report) override {
        std::string unused;
        const std::string_view path = list_.CaptionView(index, unused);
        changes_.Push(Change{Change::Kind::Verified, index, 0}, [&](std::string& packed) {
            datacheck::report::AppendPackedReport(packed, report, path);
        });
    }
    void Missing(int index, const datacheck::Reason& reason) override {
        changes_.Push(Change{Change::Kind::Missing, index, 0},
                      [&reason](std::string& packed) { PutReason(packed, reason); });
    }

private:
    const QueuedFileList& list_;
    Changes& changes_;
};

}  // namespace

datacheck::RunResult RunInBackground(FileListModel& items, datacheck::RunHost& host,
                                     datacheck::FileSystem& fs, datacheck::VerifyOptions options,
                                     RunProgress& progress, datacheck::RunObserver& records) {
    Changes changes(items, host, progress, records);
    // The captions are lent here, on the window's thread, where the model lives.
    items.LendCaptions(true);
    QueuedFileList list(items, changes);
    QueuedHost queuedHost(host, changes);
    QueuedObserver observer(list, changes);
    struct Rest {
        FileListModel& items;
        Changes& changes;
        // Also after an exception: the changes before it are shown.
        ~Rest() {
            changes.WaitUntilApplied();
            changes.ReleaseReplaced();
            items.LendCaptions(false);
        }
    } rest{items, changes};
    return OffThread([&] {
        const datacheck::RunResult result =
            datacheck::RunVerification(list, queuedHost, fs, options, &observer);
        list.Release();  // the list's memory goes back here, not on the window's thread
        return result;
    });
}
