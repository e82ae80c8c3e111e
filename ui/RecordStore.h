// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/memory/ByteArena.h"

// Byte records of a list's entries, one per entry at most, in blocks of
// bytes: a run over a million files leaves a record on each of them, and a
// heap block of its own each would cost more than its bytes. An entry holds a
// Record (one pointer); the store keeps the bytes and takes them back once
// more of them are dead than alive.
class RecordStore {
public:
    // Its length (4 bytes), then its bytes; nullptr for none.
    using Record = const char*;

    // A record of `bytes`; nullptr when they are empty.
    Record Keep(std::string_view bytes);
    static std::string_view Bytes(Record record);
    // The record is no longer held by any entry.
    void Drop(Record record);
    // When dropped records are most of the bytes, keeps the live records of
    // `records` afresh and lets the dead ones go; linear in the entries.
    void Compact(std::vector<Record>& records);
    // Every record goes.
    void Clear();

private:
    static std::uint32_t Size(Record record);

    datacheck::ByteArena bytes_{std::size_t{64} << 10};
    std::size_t liveBytes_ = 0;
    std::size_t deadBytes_ = 0;
};
