// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/dryrun/RenamedNames.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "core/memory/PackedNumber.h"

namespace datacheck {
namespace {

// Keeps an open-addressing hash table from name keys to on-disk paths, with linear probing and no
// removal of entries. A rename goes through Move, which calls Set once to free the origin and once
// to give the target its file; Set changes an entry in place or adds one, growing the table first
// when needed. Entries and texts live in the arena and tables hold only pointers to them, so
// growth leaves both where they are. Writers must take turns, while Find may run beside them: its
// acquire loads pair with the release stores that publish entries, answers and tables.
constexpr std::size_t kLeastCapacity = 1024;

// The slot a hash starts at: its bits folded, so that a hash whose low bits
// vary little still spreads.
std::size_t Home(std::size_t hash, std::size_t mask) {
    return (hash ^ (hash >> 29) ^ (hash >> 47)) & mask;
}

}  // namespace

RenamedNames::RenamedNames(std::size_t expected) {
    // At most half full: a probe for a name never remembered (most are) ends soon.
    tables_.push_back(MakeTable(std::bit_ceil(std::max(2 * expected, kLeastCapacity))));
    table_.store(tables_.back().get(), std::memory_order_release);
}

// The capacity must be a power of two, since capacity - 1 serves as the mask that wraps a probe.
std::unique_ptr<RenamedNames::Table> RenamedNames::MakeTable(std::size_t capacity) {
    auto table = std::make_unique<Table>();
    table->mask = capacity - 1;
    table->cells.reset(static_cast<Entry**>(std::calloc(capacity, sizeof(Entry*))));
    if (!table->cells) {
        throw std::bad_alloc();
    }
    return table;
}

std::string_view RenamedNames::View(Text text) {
    std::size_t at = 0;
    const auto size = static_cast<std::size_t>(ReadPackedNumber(text, at));
    return {text + at, size};
}

const RenamedNames::Entry* RenamedNames::FindEntry(const Table& table, std::string_view key,
                                                   std::size_t hash) const {
    // Ends because Set keeps at least half the cells empty, and an empty cell proves the key
    // absent as entries are never removed.
    for (std::size_t at = Home(hash, table.mask);; at = (at + 1) & table.mask) {
        const Entry* const entry =
            std::atomic_ref<Entry*>(table.cells[at]).load(std::memory_order_acquire);
        if (!entry) {
            return nullptr;
        }
        if (entry->hash == hash && View(entry->key) == key) {
            return entry;
        }
    }
}

std::optional<std::string_view> RenamedNames::Find(std::string_view key, std::size_t hash) const {
    const Table& table = *table_.load(std::memory_order_acquire);
    const Entry* const entry = FindEntry(table, key, hash);
    if (!entry) {
        return std::nullopt;
    }
    const Text onDisk = entry->onDisk.load(std::memory_order_acquire);
    return onDisk ? View(onDisk) : std::string_view();
}

// Expects a key that is not in the table yet and a free cell; it checks neither.
void RenamedNames::Place(Table& table, Entry* entry) {
    std::size_t at = Home(entry->hash, table.mask);
    while (std::atomic_ref<Entry*>(table.cells[at]).load(std::memory_order_relaxed)) {
        at = (at + 1) & table.mask;
    }
    std::atomic_ref<Entry*>(table.cells[at]).store(entry, std::memory_order_release);
}

RenamedNames::Text RenamedNames::Keep(std::string_view text) {
    std::string length;
    PutPackedNumber(length, text.size());
    char* const at = bytes_.Allocate(length.size() + text.size());
    std::memcpy(at, length.data(), length.size());
    std::memcpy(at + length.size(), text.data(), text.size());
    return at;
}

void RenamedNames::Move(std::string_view origin, std::size_t originHash, std::string_view target,
                        std::size_t targetHash, std::string_view fromPath) {
    const Entry* const from =
        FindEntry(*table_.load(std::memory_order_relaxed), origin, originHash);
    // Read before Set clears it: after a to b, a rename of b to c finds a's path here and hands it
    // on to c. A freed origin would look like one never remembered, so the caller has to refuse it
    // first.
    Text source = from ? from->onDisk.load(std::memory_order_relaxed) : nullptr;
    const Text originKey = Set(origin, originHash, nullptr);
    if (!source) {
        // The file is where the origin names it: the bytes of a path that is
        // its own key are kept once.
        source = View(originKey) == fromPath ? originKey : Keep(fromPath);
    }
    Set(target, targetHash, source);
}

RenamedNames::Text RenamedNames::Set(std::string_view key, std::size_t hash, Text onDisk) {
    Table* table = table_.load(std::memory_order_relaxed);
    if (const Entry* const found = FindEntry(*table, key, hash)) {
        auto* const entry = const_cast<Entry*>(found);
        entry->onDisk.store(onDisk, std::memory_order_release);
        return entry->key;
    }
    // With 1024 cells, 512 names fit; the 513th gives 1026 > 1024 and doubles the table.
    if (2 * (size_ + 1) > table->mask + 1) {
        // Every entry into a table twice the size, which readers take from
        // here on; the old one stays whole for those still in it.
        auto larger = MakeTable(2 * (table->mask + 1));
        for (std::size_t i = 0; i <= table->mask; ++i) {
            if (Entry* const entry =
                    std::atomic_ref<Entry*>(table->cells[i]).load(std::memory_order_relaxed)) {
                Place(*larger, entry);
            }
        }
        tables_.push_back(std::move(larger));
        table = tables_.back().get();
        table_.store(table, std::memory_order_release);
    }
    auto* const entry = new (bytes_.Allocate(sizeof(Entry), alignof(Entry))) Entry;
    entry->hash = hash;
    entry->key = Keep(key);
    // Relaxed is enough, as no reader can reach the entry until Place stores its pointer with
    // release.
    entry->onDisk.store(onDisk, std::memory_order_relaxed);
    Place(*table, entry);
    ++size_;
    return entry->key;
}

}  // namespace datacheck
