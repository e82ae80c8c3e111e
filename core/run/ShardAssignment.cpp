// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/ShardAssignment.h"

#include <charconv>
#include <vector>

namespace datacheck {
namespace {

// Works out from a path's text alone which shard it belongs to, without asking the file system.
// SplitRoot takes off the root, ShardFolderKey reduces the remaining folder names to one folded
// spelling, and ShardOfKey hashes that key and scales it to the shard count. The functions share
// no state, so equal path, separator and count give the same shard in every process. Any change to
// the folding, the root texts or the hash moves folders to other shards, so runs that divide one
// list must agree on all of them.
bool IsSeparator(char c, char separator) {
    return c == separator || (separator == '\\' && c == '/');
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The lower-case partner of code point `c` in the ranges the key folds.
char32_t FoldCase(char32_t c) {
    // U+00D7 is the multiplication sign, which adding 0x20 would turn into the division sign;
    // U+03A2 is unassigned, and adding 0x20 would give the final sigma.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F) ||
        (c >= 0xFF21 && c <= 0xFF3A)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    // The small partner of U+0178 lies back in Latin-1, so neither a fixed offset nor the
    // alternating pairs below reach it.
    if (c == 0x178) {
        return 0xFF;
    }
    // Latin Extended-A: capitals and small letters alternate, the capital first
    // except from U+0139 to U+0148 and from U+0179 to U+017E.
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // U+0130 is left out because its neighbour U+0131, the dotless i, is a different letter and
    // not its small form.
    const bool evenCapitals =
        (c >= 0x100 && c <= 0x137 && c != 0x130) || (c >= 0x14A && c <= 0x177);
    if ((oddCapitals && c % 2 == 1) || (evenCapitals && c % 2 == 0)) {
        return c + 1;
    }
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Folds the letters of a UTF-8 name; bytes that are not part of a two- or
// three-byte sequence of a folded range stay as they are.
void AppendFolded(std::string& out, std::string_view name) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[i]); };
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out += Lower(name[i]);
            ++i;
            continue;
        }
        const bool two =
            lead >= 0xC2 && lead <= 0xDF && i + 1 < name.size() && (byte(i + 1) & 0xC0) == 0x80;
        // Among the folded ranges only fullwidth Latin takes three bytes, and its lead byte is
        // 0xEF. Other three-byte characters fall through and are copied one byte at a time, since
        // a continuation byte is neither ASCII nor an accepted lead.
        const bool three = lead == 0xEF && i + 2 < name.size() && (byte(i + 1) & 0xC0) == 0x80 &&
                           (byte(i + 2) & 0xC0) == 0x80;
        if (two || three) {
            // The bytes D0 90 give (0x10 << 6) | 0x10 = U+0410, which folds to U+0430 and is
            // written as D0 B0.
            const char32_t c = two ? (char32_t{lead & 0x1Fu} << 6) | (byte(i + 1) & 0x3Fu)
                                   : (char32_t{lead & 0x0Fu} << 12) |
                                         (char32_t{byte(i + 1) & 0x3Fu} << 6) |
                                         (byte(i + 2) & 0x3Fu);
            AppendUtf8(out, FoldCase(c));
            i += two ? 2 : 3;
            continue;
        }
        out += name[i];
        ++i;
    }
}

// `rest` is a view into the caller's path, so a SplitPath must not outlive that text.
struct SplitPath {
    FolderRoot root = FolderRoot::Relative;
    std::string rootText;       // the key's beginning
    std::string_view rest;      // what follows the root
    std::size_t keptNames = 0;  // names ".." cannot take back (a share's server and name)
};

SplitPath SplitRoot(std::string_view path, char separator) {
    SplitPath split;
    const auto sep = [&](std::size_t i) {
        return i < path.size() && IsSeparator(path[i], separator);
    };
    if (separator != '\\') {
        if (sep(0)) {
            split.root = FolderRoot::Absolute;
            split.rootText = "/";
        }
        // The leading separator stays in `rest`; ShardFolderKey sees it as an empty name and drops
        // it.
        split.rest = path;
        return split;
    }
    // "\\?\" asks Windows to take the rest as it is; "\\?\UNC\" is a share.
    if (sep(0) && sep(1) && path.size() >= 4 && path[2] == '?' && sep(3)) {
        const std::string_view after = path.substr(4);
        const bool unc = after.size() >= 4 && Lower(after[0]) == 'u' && Lower(after[1]) == 'n' &&
                         Lower(after[2]) == 'c' && IsSeparator(after[3], separator);
        if (unc) {
            split.root = FolderRoot::Absolute;
            split.rootText = "//";
            split.rest = after.substr(4);
            split.keptNames = 2;
            return split;
        }
        // What remains goes through the ordinary tests below, so "\\?\C:\a\x" gets the same root
        // "c:/" as "C:\a\x".
        path = after;
    }
    if (sep(0) && sep(1)) {
        split.root = FolderRoot::Absolute;
        split.rootText = "//";
        split.rest = path.substr(2);
        split.keptNames = 2;
    } else if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
        split.rootText = {Lower(path[0]), ':'};
        if (sep(2)) {
            split.root = FolderRoot::Absolute;
            split.rootText += '/';
            split.rest = path.substr(3);
        } else {
            split.root = FolderRoot::DriveRelative;
            split.rest = path.substr(2);
        }
    } else if (sep(0)) {
        split.root = FolderRoot::CurrentDrive;
        split.rootText = "/";
        split.rest = path.substr(1);
    } else {
        split.rest = path;
    }
    return split;
}

// Windows drops the dots and blanks that end a name ("a. " is "a").
std::string_view WithoutTrailingDots(std::string_view name) {
    // Both would otherwise be stripped to nothing, and ".." could no longer take back a name.
    if (name == "." || name == "..") {
        return name;
    }
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        name.remove_suffix(1);
    }
    return name;
}

}  // namespace

std::optional<ShardSpec> ParseShardSpec(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const auto number = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The end check refuses trailing text, so "1/2/3" fails on "2/3"; overflow arrives as an
        // error. The sign check also refuses "-0", whose value alone would pass, and it may read
        // the first character only because the empty case is tested before it.
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
            digits[0] == '-' || digits[0] == '+') {
            return std::nullopt;
        }
        return value;
    };
    const auto index = number(text.substr(0, slash));
    const auto count = number(text.substr(slash + 1));
    if (!index || !count || *count < 1 || *count > kMaxShards || *index >= *count) {
        return std::nullopt;
    }
    return ShardSpec{*index, *count};
}

FolderRoot ShardFolderRoot(std::string_view path, char separator) {
    return SplitRoot(path, separator).root;
}

// Names are gathered as views and used as a stack, then folded and joined at the end.
// "A/./b//../x" pushes "A" and "b", skips "." and the empty name, takes "b" back at "..", and
// gives "a". A path without a separator gives the root text alone.
std::string ShardFolderKey(std::string_view path, char separator) {
    const SplitPath split = SplitRoot(path, separator);
    const bool relative = split.root != FolderRoot::Absolute;
    std::vector<std::string_view> names;
    std::string_view rest = split.rest;
    // Every name but the last, which is the file's own.
    for (;;) {
        std::size_t end = 0;
        while (end < rest.size() && !IsSeparator(rest[end], separator)) {
            ++end;
        }
        if (end == rest.size()) {
            break;
        }
        std::string_view name = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (separator == '\\') {
            name = WithoutTrailingDots(name);
        }
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            // A ".." that was itself kept is not taken back, so "../../x" keeps both; on a share,
            // "\\s\n\..\x" still gives "//s/n".
            if (names.size() > split.keptNames && names.back() != "..") {
                names.pop_back();
                continue;
            }
            if (!relative || names.size() < split.keptNames) {
                continue;  // nothing above a root
            }
        }
        names.push_back(name);
    }
    std::string key = split.rootText;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            key += '/';
        }
        AppendFolded(key, names[i]);
    }
    return key;
}

// The shifts carry high bits down and the odd multipliers carry low bits up. Each step can be
// undone, so different inputs never meet here.
std::uint64_t MixBits(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

int ShardOfKey(std::string_view folderKey, int count) {
    // FNV-1a's high bits hardly depend on the last bytes ("d1" and "d2"
    // would meet), its low bits only on the bytes' low bits: mixed first.
    const std::uint64_t hash = MixBits(Fnv1a64(folderKey));
    // The high 64 bits of hash * count, without a 128-bit type.
    const std::uint64_t n = static_cast<std::uint64_t>(count);
    // With n below 2^31, neither product nor their sum overflows 64 bits. For a hash of 2^63 and a
    // count of 4, `high` is 2^33 and `low` is 0, giving shard 2. The result stays below `count`,
    // which must be at least 1.
    const std::uint64_t high = (hash >> 32) * n;
    const std::uint64_t low = (hash & 0xFFFFFFFFu) * n;
    return static_cast<int>((high + (low >> 32)) >> 32);
}

int ShardOf(std::string_view path, char separator, int count) {
    return ShardOfKey(ShardFolderKey(path, separator), count);
}

std::string ListFingerprint::Hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 0; i < 16; ++i) {
        // Takes four bits at a time from the top: i = 0 shifts by 60, i = 15 by 0. Leading zeros
        // are kept, so the width is fixed.
        text[static_cast<std::size_t>(i)] = kDigits[(hash_ >> (60 - 4 * i)) & 0xF];
    }
    return text;
}

}  // namespace datacheck
