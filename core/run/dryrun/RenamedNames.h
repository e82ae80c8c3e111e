// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/memory/ByteArena.h"

namespace datacheck {

// The names a dry run's remembered renames gave or freed: a name's key -> the
// path of the file on disk that now bears it, or nothing for a freed name.
// An open-addressing table of pointers to entries in an arena, so that a
// remembered rename costs its two names' bytes and a few words instead of
// two strings and a node each.
//
// Readers look up from any thread without a lock while one writer at a time
// remembers: the writer publishes an entry, a changed answer or a larger table
// with one atomic store, and keeps every older table until the end, so that a
// reader still walking one finds the names as they were before the change.
class RenamedNames {
public:
    // Sized for about `expected` names; more still fit, the table grows. The
    // table's memory is taken from the system as its cells are first used.
    explicit RenamedNames(std::size_t expected = 0);
    RenamedNames(const RenamedNames&) = delete;
    RenamedNames& operator=(const RenamedNames&) = delete;

    // Nothing when `key` was never given or freed; an empty view when it was
    // freed; else where its file lies on disk. `hash` is std::hash of `key`.
    std::optional<std::string_view> Find(std::string_view key, std::size_t hash) const;

    // Remembers the rename of the file that `origin` names (at `fromPath` on
    // disk unless a remembered rename gave it that name) to `target`: the
    // origin is freed and the target bears that file. The writer's own;
    // readers may look on.
    void Move(std::string_view origin, std::size_t originHash, std::string_view target,
              std::size_t targetHash, std::string_view fromPath);

    std::size_t Size() const { return size_; }
    std::size_t Capacity() const { return table_.load(std::memory_order_relaxed)->mask + 1; }

private:
    // A text in the arena: its length (as report::PutPackedNumber writes it),
    // then its bytes; one pointer names it.
    using Text = const char*;
    struct Entry {
        std::size_t hash;
        Text key;
        std::atomic<Text> onDisk;  // nullptr: freed
    };
    struct FreeCells {
        void operator()(Entry** cells) const { std::free(cells); }
    };
    struct Table {
        std::size_t mask;
        // Zeroed by the system, so that cells never used cost nothing;
        // accessed through std::atomic_ref.
        std::unique_ptr<Entry*[], FreeCells> cells;
    };

    static std::unique_ptr<Table> MakeTable(std::size_t capacity);
    static std::string_view View(Text text);
    const Entry* FindEntry(const Table& table, std::string_view key, std::size_t hash) const;
    static void Place(Table& table, Entry* entry);
    Text Keep(std::string_view text);
    // Gives `key` the answer `onDisk`, a new entry if it has none; answers
    // the entry's key.
    Text Set(std::string_view key, std::size_t hash, Text onDisk);

    ByteArena bytes_;
    std::atomic<Table*> table_;
    // Every table made, the one in use last: a reader may still walk an older one.
    std::vector<std::unique_ptr<Table>> tables_;
    std::size_t size_ = 0;
};

}  // namespace datacheck
