// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rule/VerifyDataFile.h"
#include "core/run/FileList.h"
#include "ui/NoteStore.h"
#include "ui/RecordStore.h"

class TImageList;

// The items of ListView1: a caption (the path in native form) and a state
// image index (-1 for none) per row, in the order of appending, never sorted.
// A caption is kept as the path's exact bytes, which are what the run opens: on
// Linux a name need not be valid UTF-8 (GBK names copied from Windows), and no
// QString holds such bytes. The screen shows such names decoded as GB18030.
// Writes during a batch of changes are told to the view once, at the batch's end.
class FileListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    FileListModel(const TImageList& images, QString header, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int Count() const { return static_cast<int>(paths_.size()); }
    // The caption as shown: components that are not UTF-8 decoded as GB18030
    // behind a mark (PathCaption).
    QString Caption(int row) const;
    void SetCaption(int row, const QString& caption);
    // The caption's exact bytes (UTF-8 where the name is).
    const std::string& CaptionBytes(int row) const { return paths_[static_cast<std::size_t>(row)]; }
    // Returns the caption it replaces.
    std::string SetCaptionBytes(int row, std::string caption);
    // While lent, another thread reads the captions' bytes in place (a run's):
    // entries are neither added nor removed, and the bytes of a caption stay
    // where they are (an exchange swaps strings, whose bytes do not move; one
    // who replaces a caption keeps the old one until the lending ends).
    // Asserted where entries are added or removed.
    void LendCaptions(bool lent) { captionsLent_ = lent; }
    // Why the file failed, shown after the path in the entry's tooltip; empty
    // for none.
    QString Note(int row) const;
    bool HasNote(int row) const;
    // Replaces the entry's note, also one its report gave.
    void SetNote(int row, QString note);
    int StateIndex(int row) const { return states_[static_cast<std::size_t>(row)]; }
    // A state of -1 (not checked) drops the entry's report too.
    void SetStateIndex(int row, int state);
    // What the last run found of the entry's file, for the reports the window
    // saves: the file's report, or for a missing entry why (as its open
    // error); nothing for none. It moves with the entry, and is kept packed
    // (PackedReport) beside the entry's caption: a file's report costs a few
    // bytes then, instead of hundreds.
    std::optional<datacheck::FileReport> Report(int row) const;
    void SetReport(int row, datacheck::FileReport report);
    // Keeps the report, and makes the entry's note its FailureNote (none for
    // a passed file): the note is then made from the report when shown,
    // rather than kept a second time. It goes with the report.
    void SetNotedReport(int row, datacheck::FileReport report);
    // Drops the entry's report, and the note it gave.
    void DropReport(int row);
    // Swaps caption, state, note and report of two rows; the rows (and
    // selection on them) stay.
    void Exchange(int a, int b);

    // Appends entries with no status, captions turned into native form. One
    // insertion for the whole lot.
    void Append(const QStringList& paths);
    // Appends entries with these exact bytes as captions (native form), taking
    // the strings over rather than copying them.
    void AppendBytes(std::vector<std::string> paths);
    // Removes the given rows (ascending, no duplicates); the others keep order.
    // A contiguous run is one removal for the view; scattered rows are one
    // change of layout, since a removal per run costs the view and every
    // persistent index a walk each. Persistent indexes follow their rows, and
    // those on removed rows become invalid.
    void RemoveRows(const std::vector<int>& ascendingRows);
    // Removes every row in one reset.
    void Clear();

    // While a batch is open, writes only widen the changed range; closing the
    // outermost batch tells the view once.
    void BeginChanges();
    void EndChanges();

    class Batch {
    public:
        explicit Batch(FileListModel& model) : model_(model) { model_.BeginChanges(); }
        ~Batch() { model_.EndChanges(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        FileListModel& model_;
    };

private:
    void Changed(int row);
    NoteStore::Note NoteOf(int row) const { return notes_[static_cast<std::size_t>(row)]; }
    void KeepReport(int row, const datacheck::FileReport& report, bool noted);
    bool ReportNoted(int row) const;

    const TImageList& images_;
    QString header_;
    // An entry's caption, state image and note, one array each: a drop of a
    // million paths hands its strings over whole. The notes and the reports
    // are empty until an entry gets one, and then hold one for every entry.
    std::vector<std::string> paths_;
    std::vector<std::int8_t> states_;  // the image list holds a handful
    std::vector<NoteStore::Note> notes_;
    NoteStore noteStore_;
    std::vector<RecordStore::Record> reports_;
    RecordStore reportStore_;
    bool captionsLent_ = false;
    int batchDepth_ = 0;
    int dirtyFirst_ = -1;
    int dirtyLast_ = -1;
};

// The core's file list bound to the list view's items: captions in native form,
// handed to the core as their exact bytes; status as the state image index. A
// status other than failed drops the entry's note.
class ListViewFileList final : public datacheck::FileList {
public:
    explicit ListViewFileList(FileListModel& model) : model_(model) {}

    int Count() const override { return model_.Count(); }
    std::string Caption(int index) const override { return model_.CaptionBytes(index); }
    void SetCaption(int index, const std::string& caption) override {
        model_.SetCaptionBytes(index, caption);
    }
    datacheck::EntryStatus Status(int index) const override {
        return static_cast<datacheck::EntryStatus>(model_.StateIndex(index));
    }
    void SetStatus(int index, datacheck::EntryStatus status) override {
        if (status != datacheck::EntryStatus::Failed && model_.HasNote(index)) {
            model_.SetNote(index, {});
        }
        model_.SetStateIndex(index, static_cast<int>(status));
    }
    void Exchange(int a, int b) override { model_.Exchange(a, b); }

private:
    FileListModel& model_;
};
