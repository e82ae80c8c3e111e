// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input/PathList.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/text/TextToUtf8.h"
#include "core/text/Utf8.h"

namespace datacheck::cli {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

#ifdef _WIN32
constexpr std::size_t kLongestPath = 32767;
// A UTF-16 unit takes at most 3 bytes in UTF-8 and 2 in UTF-16 or a code page.
constexpr std::size_t kLongestLineBytes = 3 * kLongestPath;
#else
constexpr std::size_t kLongestPath = PATH_MAX - 1;
constexpr std::size_t kLongestLineBytes = kLongestPath;
#endif

std::string_view BytesBefore(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size());
}

// Reads the next chunk; false at the end of the input or on an error.
bool ReadChunk(std::istream& in, std::vector<char>& buffer, std::size_t& got, std::string& error) {
    errno = 0;
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    got = static_cast<std::size_t>(in.gcount());
    if (in.bad()) {
        const int code = errno;
        error = code != 0 ? std::strerror(code) : "read error";
        return false;
    }
    return got > 0;
}

// How an entry of the list is named in messages: a line, or with --null an
// entry ended by a NUL.
std::string EntryName(bool nulSeparated, std::size_t number) {
    return (nulSeparated ? "entry " : "line ") + std::to_string(number);
}

std::string TooLongError(bool nulSeparated, std::size_t line) {
    return EntryName(nulSeparated, line) + " is longer than the longest path (" +
           std::to_string(kLongestPath) +
           (kLongestLineBytes == kLongestPath ? " bytes)" : " UTF-16 units)");
}

class LineSplitter {
public:
    LineSplitter(const std::function<void(std::string&)>& entry, bool nulSeparated)
        : entry_(entry), nulSeparated_(nulSeparated) {}

    // Takes the bytes of one line without its end; false when it is too long,
    // or is no path.
    bool Line(std::string& raw, bool utf16, bool bigEndian, std::string& error) {
        ++number_;
        if (nulSeparated_) {
            // Nothing else ends a path: a CR or a line feed is part of it.
            // No program lists an empty name, and /dev/zero must not read
            // on forever.
            if (raw.empty()) {
                error = EntryName(true, number_) + " is empty";
                return false;
            }
            return Take(raw, utf16, bigEndian, error);
        }
        const std::size_t unit = utf16 ? 2 : 1;
        const auto isCr = [&](std::size_t at) {
            return utf16
                       ? raw[at + (bigEndian ? 1 : 0)] == '\r' && raw[at + (bigEndian ? 0 : 1)] == 0
                       : raw[at] == '\r';
        };
        if (raw.size() >= unit && isCr(raw.size() - unit)) {
            for (std::size_t i = 0; i < unit; ++i) {
                raw.pop_back();
            }
        }
        if (raw.empty()) {
            return true;
        }
        return Take(raw, utf16, bigEndian, error);
    }

    // The line being gathered, not yet handed to Line.
    std::size_t NextNumber() const { return number_ + 1; }

private:
    bool Take(std::string& raw, bool utf16, bool bigEndian, std::string& error) {
        // Most lines are UTF-8 already and are handed over where they are.
        if (utf16) {
            auto converted = ConvertUtf16ToUtf8(raw, bigEndian);
            if (!converted) {
                error = "marked as UTF-16 but is not (line " + std::to_string(number_) + ")";
                return false;
            }
            raw = std::move(*converted);
        } else if (!IsValidUtf8(raw)) {
            // cmd.exe and Notepad's "ANSI" write the system's code page; on
            // POSIX a name's bytes are the name.
            if (auto converted = ConvertLegacyToUtf8(raw)) {
                raw = std::move(*converted);
            }
        }
        // A path ends at its first NUL wherever it is used: one inside a line
        // would cut the path there and drop the rest unseen, as find -print0
        // output read as lines would be.
        if (!nulSeparated_ && raw.find('\0') != std::string::npos) {
            error = EntryName(false, number_) +
                    " holds a NUL byte (--null reads a list of paths each ended by one)";
            return false;
        }
        if (PathLength(raw) > kLongestPath) {
            error = TooLongError(nulSeparated_, number_);
            return false;
        }
        entry_(raw);
        raw.clear();
        return true;
    }

    const std::function<void(std::string&)>& entry_;
    bool nulSeparated_;
    std::size_t number_ = 0;
};

}  // namespace

std::size_t LongestPath() {
    return kLongestPath;
}

std::size_t PathLength(const std::string& utf8) {
#ifdef _WIN32
    std::size_t units = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = Utf8SequenceLength(utf8, at);
        units += length == 4 ? 2 : 1;
        at += length == 0 ? 1 : length;
    }
    return units;
#else
    return utf8.size();
#endif
}

std::string ReadPathList(std::istream& in, const std::function<void(std::string&)>& entry,
                         bool nulSeparated) {
    std::vector<char> buffer(kChunk);
    std::size_t got = 0;
    std::string error;
    LineSplitter lines(entry, nulSeparated);
    const char end = nulSeparated ? '\0' : '\n';
    std::string raw;  // the current line's bytes so far
    bool utf16 = false;
    bool bigEndian = false;
    bool first = true;
    char pendingByte = 0;  // the first byte of a UTF-16 unit cut by a chunk's end
    bool pending = false;
    while (ReadChunk(in, buffer, got, error)) {
        std::string_view chunk(buffer.data(), got);
        if (first) {
            first = false;
            // A chunk is whole unless the input ends, so a mark is never cut.
            if (BytesBefore(chunk, "\xEF\xBB\xBF") == "\xEF\xBB\xBF") {
                chunk.remove_prefix(3);
            } else if (BytesBefore(chunk, "\xFF\xFE") == "\xFF\xFE" ||
                       BytesBefore(chunk, "\xFE\xFF") == "\xFE\xFF") {
                utf16 = true;
                bigEndian = chunk[0] == '\xFE';
                chunk.remove_prefix(2);
            }
        }
        if (!utf16) {
            for (std::size_t at; !chunk.empty(); chunk.remove_prefix(at + 1)) {
                at = chunk.find(end);
                const std::size_t take = at == std::string_view::npos ? chunk.size() : at;
                // The line end may follow a CR that counts against no limit.
                if (raw.size() + take > kLongestLineBytes + 1) {
                    return TooLongError(nulSeparated, lines.NextNumber());
                }
                raw.append(chunk.substr(0, take));
                if (at == std::string_view::npos) {
                    break;
                }
                if (!lines.Line(raw, false, false, error)) {
                    return error;
                }
            }
            continue;
        }
        for (const char byte : chunk) {
            if (!pending) {
                pendingByte = byte;
                pending = true;
                continue;
            }
            pending = false;
            const char low = bigEndian ? byte : pendingByte;
            const char high = bigEndian ? pendingByte : byte;
            if (low == end && high == 0) {
                if (!lines.Line(raw, true, bigEndian, error)) {
                    return error;
                }
                continue;
            }
            if (raw.size() >= 2 * (kLongestLineBytes + 1)) {
                return TooLongError(nulSeparated, lines.NextNumber());
            }
            raw += pendingByte;
            raw += byte;
        }
    }
    if (!error.empty()) {
        return error;
    }
    if (pending) {
        return "marked as UTF-16 but has an odd number of bytes";
    }
    if (!raw.empty() && !lines.Line(raw, utf16, bigEndian, error)) {
        return error;
    }
    return {};
}

}  // namespace datacheck::cli
