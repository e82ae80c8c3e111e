// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memory/ByteArena.h"

// The notes of a list's entries, as UTF-8 in blocks of bytes: a run over a
// million files leaves a note on each of the hundreds of thousands that
// failed, and a QString of its own each cost three times its text. An entry
// holds a Note (one pointer); the store keeps the bytes and takes them back
// once more of them are dead than alive.
class NoteStore {
public:
    // Its length (4 bytes), then its UTF-8; nullptr for no note.
    using Note = const char*;

    // A note for `text`; nullptr when it is empty.
    Note Keep(const QString& text);
    static QString Text(Note note);
    // The note is no longer held by any entry.
    void Drop(Note note);
    // When dropped notes are most of the bytes, keeps the live notes of
    // `notes` afresh and lets the dead ones go; linear in the entries.
    void Compact(std::vector<Note>& notes);
    // Every note goes.
    void Clear();

private:
    static std::uint32_t Size(Note note);

    datacheck::ByteArena bytes_{std::size_t{64} << 10};
    std::size_t liveBytes_ = 0;
    std::size_t deadBytes_ = 0;
};
