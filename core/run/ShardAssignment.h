// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace datacheck {

// One of `count` parts of a list: shard `index` (0 <= index < count).
struct ShardSpec {
    int index = 0;
    int count = 1;
};

// "K/N" with 0 <= K < N <= kMaxShards; nothing for anything else.
inline constexpr int kMaxShards = 1000000;
std::optional<ShardSpec> ParseShardSpec(std::string_view text);

// FNV-1a, 64 bits, over `bytes`, continuing from `hash`.
inline constexpr std::uint64_t kFnvOffsetBasis = 14695981039346656037ULL;
inline constexpr std::uint64_t kFnvPrime = 1099511628211ULL;
constexpr std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t hash = kFnvOffsetBasis) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

// How a path's folder begins, as far as its text tells. Two spellings of one
// folder can differ in kind only when one of them is not absolute.
enum class FolderRoot {
    Relative,       // "a/x", "x": from the current folder
    DriveRelative,  // "C:x" (Windows): from drive C's current folder
    CurrentDrive,   // "\x" (Windows): from the root of the current drive
    Absolute,       // "/a/x"; "C:\a\x", "\\server\share\x" (Windows)
};

// The folder of `path` written one way for all its spellings that the text
// alone shows to be the same folder: the rule renames a file within the
// folder part of its path, so every entry that can meet another's rename has
// the same key. `separator` is the platform's ('/' or '\\'; Windows takes
// '/' as well). The key:
//  - starts with the root: "" (relative), "c:" (drive-relative), "/"
//    (absolute, or the current drive's root), "c:/" (a drive's root) or "//"
//    (a share, "\\server\share", also "\\?\UNC\server\share"); "\\?\" is
//    dropped;
//  - then the folder's names joined by "/": empty names (repeated separators)
//    and "." are dropped, ".." takes back the name before it (at a root it is
//    dropped, in a relative path it stays), and on Windows the dots and blanks
//    that end a name are dropped, as Windows drops them;
//  - letters are folded to lower case on every platform (ASCII, Latin-1,
//    Latin Extended-A, Greek, Cyrillic, fullwidth Latin), since Windows and
//    shares from it ignore case. Folding more than a file system does only
//    puts more folders into one shard.
// Folders the text cannot show to be one (symbolic links, other mounts,
// relative against absolute spellings) get different keys.
std::string ShardFolderKey(std::string_view path, char separator);
FolderRoot ShardFolderRoot(std::string_view path, char separator);

// The shard that `path` falls to: FNV-1a 64 of its folder key, its bits
// mixed by MixBits, scaled to `count` (times count, divided by 2^64).
int ShardOf(std::string_view path, char separator, int count);
int ShardOfKey(std::string_view folderKey, int count);
// MurmurHash3's 64-bit finaliser (fmix64): every bit of the result depends
// on every bit of `h`.
std::uint64_t MixBits(std::uint64_t h);

// A fingerprint of a whole list, its paths in order: FNV-1a 64 over each
// path's bytes and a NUL after each (paths end at their first NUL).
class ListFingerprint {
public:
    void Add(std::string_view path) {
        hash_ = Fnv1a64(std::string_view("\0", 1), Fnv1a64(path, hash_));
        ++size_;
    }
    std::uint64_t Size() const { return size_; }
    // 16 lower-case hexadecimal digits.
    std::string Hex() const;

private:
    std::uint64_t hash_ = kFnvOffsetBasis;
    std::uint64_t size_ = 0;
};

}  // namespace datacheck
