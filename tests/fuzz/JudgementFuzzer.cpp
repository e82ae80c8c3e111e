// SPDX-License-Identifier: GPL-3.0-or-later
// Judges arbitrary header fields, paths and lengths and checks what must hold
// whatever they are. An input is eight pieces separated by NUL bytes:
//
//   separator  NameCode  NameNumber  ExtensionNumber  RecordCount  FormatCode  length  path
//
// The separator is "\" when the piece is exactly that and "/" otherwise; a
// number that does not parse as a whole gives a field without value; the path
// is the rest of the input, NULs included. Lengths are never negative.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/rule/Judgement.h"
#include "tools/datafile/DataHeader.h"

namespace {

using datacheck::Finding;
using datacheck::Judgement;

// std::from_chars skips no blanks and takes no leading plus, and the end check refuses leftovers:
// "-12" gives -12, while "", " 12", "+12", "12x" and a number out of Int's range give no value.
template <typename Int>
std::optional<Int> Parse(std::string_view text) {
    Int value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Walks the text sequence by sequence: the lead byte's high bits give the length n, and the bytes
// after it must be continuation bytes. 0xE4 shifted right by 4 is 14, so two of them must follow.
// An empty string passes.
bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        // n is 0 for a byte that cannot lead a sequence, such as 0x80. The length test must come
        // before the loop below, which would otherwise read past the end when the last sequence is
        // cut short.
        if (n == 0 || i + n > s.size()) {
            return false;
        }
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) {
                return false;
            }
        }
        i += n;
    }
    return true;
}

// The path is printed by its length because a string_view need not end in a NUL; a NUL inside the
// path still ends the printout there. The abort makes the fuzzing engine count the input as a
// crash.
[[noreturn]] void Fail(const char* what, const Judgement& j, std::string_view path) {
    std::fprintf(stderr, "%s\n  path: %.*s\n  expected name: %s\n  new name: %s\n", what,
                 static_cast<int>(path.size()), path.data(), j.expectedName.c_str(),
                 j.newName.c_str());
    std::abort();
}

void Check(bool holds, const char* what, const Judgement& j, std::string_view path) {
    if (!holds) {
        Fail(what, j, path);
    }
}

// `name` must be `path`'s folder, one separator and a single plain file name.
void CheckSameFolder(const std::string& name, std::string_view path, char separator,
                     const Judgement& j) {
    // The separator belongs to the part kept: "/a/b.05" gives slash 2 and keep 3, which leaves
    // "b.05" as the file name. A path without a separator gives keep 0, so the whole name must
    // then be a file name.
    const std::size_t slash = path.rfind(separator);
    const std::size_t keep = slash == std::string_view::npos ? 0 : slash + 1;
    // A name shorter than the folder part compares unequal and aborts here, so substr(keep) below
    // cannot start past the name's end.
    Check(name.compare(0, keep, path.substr(0, keep)) == 0,
          "the name leaves the folder of the path", j, path);
    const std::string_view fileName = std::string_view(name).substr(keep);
    Check(!fileName.empty(), "the file-name part is empty", j, path);
    for (const char ch : fileName) {
        const auto c = static_cast<unsigned char>(ch);
        // Both slashes are refused whichever separator was chosen. The unsigned copy keeps bytes
        // from 0x80 up, which UTF-8 names need, from comparing as negative.
        Check(c >= 0x20 && ch != '/' && ch != '\\',
              "the file-name part holds a separator or a control character", j, path);
    }
    Check(IsValidUtf8(fileName), "the file-name part is no UTF-8", j, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    // The seven pieces before the path each need a closing NUL; an input with fewer than seven
    // NULs is dropped unjudged.
    while (pieces.size() < 7) {
        const std::size_t nul = input.find('\0', from);
        if (nul == std::string_view::npos) {
            return 0;
        }
        pieces.push_back(input.substr(from, nul - from));
        from = nul + 1;
    }
    const std::string_view path = input.substr(from);
    const char separator = pieces[0] == "\\" ? '\\' : '/';
    datacheck::HeaderFields fields;
    fields.nameCode = std::string(pieces[1]);
    fields.nameNumber = Parse<std::int32_t>(pieces[2]);
    fields.extensionNumber = Parse<std::int32_t>(pieces[3]);
    fields.recordCount = Parse<std::int32_t>(pieces[4]);
    fields.formatCode = Parse<std::int32_t>(pieces[5]);
    const auto length = Parse<std::int64_t>(pieces[6]);
    if (!length || *length < 0) {
        return 0;
    }

    const Judgement j = datacheck::JudgeDataFile(fields, path, *length, separator);

    // The formats as the test side's header writer knows them, not the core's
    // table: a code the core takes and the writer lacks is a finding.
    const dataheader::Format* format =
        fields.formatCode ? dataheader::FindFormat(*fields.formatCode) : nullptr;
    const bool knownFormat = format != nullptr;
    const bool judgeable = knownFormat && fields.numbersComplete();
    Check(!fields.formatCode || knownFormat || j.finding == Finding::UnknownFormat,
          "an unknown format code is not reported as such", j, path);
    Check(j.finding != Finding::Marked || judgeable,
          "marks without a known format and a whole header", j, path);
    Check(j.finding != Finding::Passed || judgeable,
          "passed without a known format and a whole header", j, path);
    Check(j.finding == Finding::Marked || j.newName.empty(), "a new name without marks", j, path);
    // This is an equality, so a size given without a judgeable header fails just as a missing one
    // does. The dereferences of expectedSize below rest on it, together with the checks above that
    // Marked and Passed imply a judgeable header.
    Check(j.expectedSize.has_value() == judgeable, "expected size present without a whole header",
          j, path);
    if (judgeable) {
        Check(*j.expectedSize == *fields.recordCount * format->recordLength + format->fixedLength,
              "the expected size is not the format's", j, path);
    }

    if (!j.expectedName.empty()) {
        CheckSameFolder(j.expectedName, path, separator, j);
    }
    if (j.finding == Finding::Passed) {
        Check(j.expectedName == path, "passed under a wrong name", j, path);
        Check(*j.expectedSize == *length && j.sizeDifference == 0, "passed with a wrong size", j,
              path);
    }
    if (j.finding == Finding::Marked) {
        CheckSameFolder(j.newName, path, separator, j);
        Check(j.wrongName == (j.expectedName != path), "wrong-name flag against the names", j,
              path);
        std::int64_t difference = 0;
        // The builtin returns true on overflow, so a difference that does not fit 64 bits fails
        // the check. A file that is too short gives a positive difference: expected 1000 and
        // actual 990 give 10.
        Check(!__builtin_sub_overflow(*j.expectedSize, *length, &difference) &&
                  difference == j.sizeDifference,
              "the size difference is not expected minus actual", j, path);
        Check(j.wrongSize == (difference != 0), "wrong-size flag against the sizes", j, path);
        // Rebuilds the new name with its marks in their fixed order: "/obs/XY~0235.05" with a
        // wrong name and a difference of -10 becomes "/obs/XY~0235.05WN_WS_-10".
        std::string marked = j.expectedName;
        if (j.wrongName) {
            marked += "WN_";
        }
        if (j.wrongSize) {
            marked += "WS_" + std::to_string(difference);
        }
        Check(j.newName == marked, "the new name is not the expected name and its marks", j, path);
    }
    return 0;
}
