// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <vector>

#include "ui/RecordStore.h"

// The notes of a list's entries, as UTF-8 records (RecordStore): a run over a
// million files leaves a note on each of the hundreds of thousands that
// failed, and a QString of its own each cost three times its text.
class NoteStore {
public:
    using Note = RecordStore::Record;

    // A note for `text`; nullptr when it is empty.
    Note Keep(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        return records_.Keep({utf8.constData(), static_cast<std::size_t>(utf8.size())});
    }
    static QString Text(Note note);
    // The note is no longer held by any entry.
    void Drop(Note note) { records_.Drop(note); }
    // When dropped notes are most of the bytes, keeps the live notes of
    // `notes` afresh and lets the dead ones go; linear in the entries.
    void Compact(std::vector<Note>& notes) { records_.Compact(notes); }
    // Every note goes.
    void Clear() { records_.Clear(); }

private:
    RecordStore records_;
};
