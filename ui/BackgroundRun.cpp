// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/BackgroundRun.h"

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/run/FileList.h"
#include "core/run/RunObserver.h"
#include "ui/FileListModel.h"
#include "ui/OffThread.h"
#include "ui/RunProgress.h"

namespace {

using datacheck::EntryStatus;

// One change the run made, as the window applies it.
struct Change {
    enum class Kind : std::uint8_t { Turn, Status, Caption, Exchange, Verified, Missing, Summary };
    Kind kind = Kind::Turn;
    int a = 0;  // the entry (the first of an exchange; the count of a summary)
    int b = 0;  // the status, the second entry of an exchange, the count of a turn
    std::string caption;
    std::unique_ptr<datacheck::FileReport> report;  // of a verified file
    datacheck::Reason reason;                       // why an entry is missing

    static Change Of(Kind kind, int a, int b = 0) {
        Change change;
        change.kind = kind;
        change.a = a;
        change.b = b;
        return change;
    }
};

// The changes on their way from the run's thread to the window's, in order.
// The run's thread pushes; the window's applies them in slices, each slice one
// notice to the list view, so that neither the window waits for the run nor
// a burst of changes holds the window up.
class Changes final : public QObject {
public:
    Changes(FileListModel& items, datacheck::RunHost& host, RunProgress& progress,
            datacheck::RunObserver& records)
        : items_(items), host_(host), progress_(progress), records_(records) {
        later_.setSingleShot(true);
        connect(&later_, &QTimer::timeout, this, [this] { ApplySlice(); });
    }

    void Push(Change change) {
        bool wake = false;
        {
            const std::lock_guard lock(mutex_);
            pending_.push_back(std::move(change));
            wake = !wakePosted_;
            wakePosted_ = true;
        }
        if (wake) {
            QMetaObject::invokeMethod(
                this, [this] { Wake(); }, Qt::QueuedConnection);
        }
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

private:
    bool Applied() {
        const std::lock_guard lock(mutex_);
        return pending_.empty() && next_ == taken_.size();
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
        {
            const std::lock_guard lock(mutex_);
            wakePosted_ = false;
            if (next_ == taken_.size()) {
                taken_.clear();
                next_ = 0;
                taken_.swap(pending_);
            }
        }
        lastSlice_ = std::chrono::steady_clock::now();
        const auto until = lastSlice_ + kSlice;
        {
            FileListModel::Batch batch(items_);
            for (int n = 0; next_ < taken_.size(); ++n) {
                if (n % 64 == 63 && std::chrono::steady_clock::now() >= until) {
                    break;
                }
                Apply(taken_[next_++]);
            }
        }
        bool more = next_ < taken_.size();
        if (!more) {
            const std::lock_guard lock(mutex_);
            more = !pending_.empty();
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

    void Apply(Change& change) {
        switch (change.kind) {
            case Change::Kind::Turn:
                progress_.TurnBegins(change.a, change.b);
                records_.TurnBegins(change.a, change.b);
                break;
            case Change::Kind::Status:
                // As ListViewFileList: a status other than failed drops the note.
                if (change.b != static_cast<int>(EntryStatus::Failed)) {
                    if (!items_.Note(change.a).isEmpty()) {
                        items_.SetNote(change.a, {});
                    }
                } else {
                    progress_.CountFailed();
                }
                items_.SetStateIndex(change.a, change.b);
                break;
            case Change::Kind::Caption:
                items_.SetCaptionBytes(change.a, std::move(change.caption));
                break;
            case Change::Kind::Exchange:
                items_.Exchange(change.a, change.b);
                break;
            case Change::Kind::Verified:
                records_.Verified(change.a, std::move(*change.report));
                break;
            case Change::Kind::Missing:
                records_.Missing(change.a, change.reason);
                break;
            case Change::Kind::Summary:
                host_.AppendFailureSummary(change.a);
                break;
        }
    }

    static constexpr std::chrono::milliseconds kSlice{8};
    static constexpr std::chrono::milliseconds kGap{15};

    FileListModel& items_;
    datacheck::RunHost& host_;
    RunProgress& progress_;
    datacheck::RunObserver& records_;
    std::mutex mutex_;
    std::vector<Change> pending_;  // pushed, not yet taken
    bool wakePosted_ = false;
    std::vector<Change> taken_;  // taken by the window's thread, applied up to next_
    std::size_t next_ = 0;
    QTimer later_;
    std::chrono::steady_clock::time_point lastSlice_;
    QEventLoop* waiting_ = nullptr;
    bool sliceDue_ = false;  // posted to this thread
};

// The list the run walks on its own thread: a copy of the entries, kept as the
// run changes it, each change passed on.
class QueuedFileList final : public datacheck::FileList {
public:
    QueuedFileList(const FileListModel& items, Changes& changes) : changes_(changes) {
        const int count = items.Count();
        captions_.reserve(static_cast<std::size_t>(count));
        statuses_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            captions_.push_back(items.CaptionBytes(i));
            statuses_.push_back(static_cast<EntryStatus>(items.StateIndex(i)));
        }
    }

    int Count() const override { return static_cast<int>(captions_.size()); }
    std::string Caption(int index) const override { return captions_[At(index)]; }
    std::size_t CaptionSize(int index) const override { return captions_[At(index)].size(); }
    std::string_view CaptionView(int index, std::string&) const override {
        return captions_[At(index)];
    }
    void SetCaption(int index, const std::string& caption) override {
        captions_[At(index)] = caption;
        Change change = Change::Of(Change::Kind::Caption, index);
        change.caption = caption;
        changes_.Push(std::move(change));
    }
    EntryStatus Status(int index) const override { return statuses_[At(index)]; }
    void SetStatus(int index, EntryStatus status) override {
        statuses_[At(index)] = status;
        changes_.Push(Change::Of(Change::Kind::Status, index, static_cast<int>(status)));
    }
    void Exchange(int a, int b) override {
        if (a == b) {
            return;
        }
        std::swap(captions_[At(a)], captions_[At(b)]);
        std::swap(statuses_[At(a)], statuses_[At(b)]);
        changes_.Push(Change::Of(Change::Kind::Exchange, a, b));
    }

    void Release() {
        std::vector<std::string>().swap(captions_);
        std::vector<EntryStatus>().swap(statuses_);
    }

private:
    static std::size_t At(int index) { return static_cast<std::size_t>(index); }

    std::vector<std::string> captions_;
    std::vector<EntryStatus> statuses_;
    Changes& changes_;
};

// The window as the run's thread sees it: the stop request asked of the
// window's host (it may be asked from any thread), everything else passed on.
class QueuedHost final : public datacheck::RunHost {
public:
    QueuedHost(const datacheck::RunHost& host, Changes& changes) : host_(host), changes_(changes) {}
    void AppendFailureSummary(int failedCount) override {
        changes_.Push(Change::Of(Change::Kind::Summary, failedCount));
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
    explicit QueuedObserver(Changes& changes) : changes_(changes) {}
    void TurnBegins(int index, int count) override {
        changes_.Push(Change::Of(Change::Kind::Turn, index, count));
    }
    void Verified(int index, datacheck::FileReport report) override {
        Change change = Change::Of(Change::Kind::Verified, index);
        change.report = std::make_unique<datacheck::FileReport>(std::move(report));
        changes_.Push(std::move(change));
    }
    void Missing(int index, const datacheck::Reason& reason) override {
        Change change = Change::Of(Change::Kind::Missing, index);
        change.reason = reason;
        changes_.Push(std::move(change));
    }

private:
    Changes& changes_;
};

}  // namespace

datacheck::RunResult RunInBackground(FileListModel& items, datacheck::RunHost& host,
                                     datacheck::FileSystem& fs, datacheck::VerifyOptions options,
                                     RunProgress& progress, datacheck::RunObserver& records) {
    Changes changes(items, host, progress, records);
    // The copy is made here, on the window's thread, where the model lives.
    QueuedFileList list(items, changes);
    QueuedHost queuedHost(host, changes);
    QueuedObserver observer(changes);
    struct Rest {
        Changes& changes;
        // Also after an exception: the changes before it are shown.
        ~Rest() { changes.WaitUntilApplied(); }
    } rest{changes};
    return OffThread([&] {
        const datacheck::RunResult result =
            datacheck::RunVerification(list, queuedHost, fs, options, &observer);
        list.Release();  // the copy's memory goes back here, not on the window's thread
        return result;
    });
}
