// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RecordStore.h"

#include <cstring>
#include <utility>

// Packs byte strings into an arena, each behind its 4-byte length. Keep adds a record's size to
// the live count and Drop moves it to the dead one; the memory goes only when Compact copies the
// living to a new arena or Clear starts over.
std::uint32_t RecordStore::Size(Record record) {
    std::uint32_t size = 0;
    // Copied out rather than read through a cast, so the record need not be aligned.
    std::memcpy(&size, record, sizeof size);
    return size;
}

RecordStore::Record RecordStore::Keep(std::string_view bytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    const auto size = static_cast<std::uint32_t>(bytes.size());
    char* const at = bytes_.Allocate(sizeof size + size);
    std::memcpy(at, &size, sizeof size);
    std::memcpy(at + sizeof size, bytes.data(), size);
    liveBytes_ += sizeof size + size;
    return at;
}

std::string_view RecordStore::Bytes(Record record) {
    if (!record) {
        return {};
    }
    return {record + sizeof(std::uint32_t), Size(record)};
}

void RecordStore::Drop(Record record) {
    if (record) {
        const std::size_t bytes = sizeof(std::uint32_t) + Size(record);
        liveBytes_ -= bytes;
        deadBytes_ += bytes;
    }
}

void RecordStore::Compact(std::vector<Record>& records) {
    // Waits for a block's worth at least, so that a few changes never copy
    // everything.
    if (deadBytes_ <= liveBytes_ + (std::size_t{1} << 20)) {
        return;
    }
    RecordStore fresh;
    for (Record& record : records) {
        if (record) {
            const std::uint32_t size = Size(record);
            char* const at = fresh.bytes_.Allocate(sizeof size + size);
            std::memcpy(at, record, sizeof size + size);
            fresh.liveBytes_ += sizeof size + size;
            // The caller's pointer now follows the copy; a record held outside `records` must not
            // be used afterwards.
            record = at;
        }
    }
    *this = std::move(fresh);
}

void RecordStore::Clear() {
    *this = RecordStore();
}
