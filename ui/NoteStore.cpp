// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/NoteStore.h"

#include <cstring>
#include <utility>

std::uint32_t NoteStore::Size(Note note) {
    std::uint32_t size = 0;
    std::memcpy(&size, note, sizeof size);
    return size;
}

NoteStore::Note NoteStore::Keep(const QString& text) {
    if (text.isEmpty()) {
        return nullptr;
    }
    const QByteArray utf8 = text.toUtf8();
    const auto size = static_cast<std::uint32_t>(utf8.size());
    char* const at = bytes_.Allocate(sizeof size + size);
    std::memcpy(at, &size, sizeof size);
    std::memcpy(at + sizeof size, utf8.constData(), size);
    liveBytes_ += sizeof size + size;
    return at;
}

QString NoteStore::Text(Note note) {
    if (!note) {
        return {};
    }
    return QString::fromUtf8(note + sizeof(std::uint32_t), static_cast<qsizetype>(Size(note)));
}

void NoteStore::Drop(Note note) {
    if (note) {
        const std::size_t bytes = sizeof(std::uint32_t) + Size(note);
        liveBytes_ -= bytes;
        deadBytes_ += bytes;
    }
}

void NoteStore::Compact(std::vector<Note>& notes) {
    // Waits for a block's worth at least, so that a few changes never copy
    // everything.
    if (deadBytes_ <= liveBytes_ + (std::size_t{1} << 20)) {
        return;
    }
    NoteStore fresh;
    for (Note& note : notes) {
        if (note) {
            const std::uint32_t size = Size(note);
            char* const at = fresh.bytes_.Allocate(sizeof size + size);
            std::memcpy(at, note, sizeof size + size);
            fresh.liveBytes_ += sizeof size + size;
            note = at;
        }
    }
    *this = std::move(fresh);
}

void NoteStore::Clear() {
    *this = NoteStore();
}
