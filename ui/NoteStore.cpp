// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/NoteStore.h"

// Decodes a record's UTF-8 bytes by their length, needing no terminator.
QString NoteStore::Text(Note note) {
    const std::string_view utf8 = RecordStore::Bytes(note);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
