// SPDX-License-Identifier: GPL-3.0-or-later
// make-data-header: writes a data file's header for scripts.
//
//   make-data-header [--size N|expected[+D|-D]] FILE NAMECODE NAMENUMBER EXTENSION RECORDS FORMAT
//
// The fields are taken as bytes, as they are to stand in the file. FILE "-" is
// standard output. Without --size the file is the header alone; with it, the
// file is cut or extended with '.' to N bytes, or to the length RECORDS and
// FORMAT ask for, plus or minus D.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/datafile/DataHeader.h"

namespace {

int Usage() {
    std::cerr << "usage: make-data-header [--size N|expected[+D|-D]] FILE NAMECODE NAMENUMBER "
                 "EXTENSION RECORDS FORMAT\n";
    return 2;
}

std::optional<std::int64_t> Number(const std::string& text) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

// "1234", "expected", "expected+68", "expected-100".
std::optional<std::int64_t> Size(const std::string& text, const dataheader::HeaderText& h) {
    const std::string expected = "expected";
    if (text.rfind(expected, 0) != 0) {
        return Number(text);
    }
    const auto records = Number(h.recordCount);
    const auto format = Number(h.formatCode);
    if (!records || !format) {
        return std::nullopt;
    }
    if (*format < INT32_MIN || *format > INT32_MAX ||
        !dataheader::FindFormat(static_cast<int>(*format))) {
        std::cerr << "make-data-header: no expected length for format code " << *format << '\n';
        return std::nullopt;
    }
    const std::int64_t size = dataheader::SizeFor(static_cast<int>(*format), *records);
    const std::string rest = text.substr(expected.size());
    if (rest.empty()) {
        return size;
    }
    const auto delta = Number(rest);
    if (!delta || (rest[0] != '+' && rest[0] != '-')) {
        return std::nullopt;
    }
    return size + *delta;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<std::string> sizeText;
    if (args.size() >= 2 && args[0] == "--size") {
        sizeText = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 6) {
        return Usage();
    }
    const dataheader::HeaderText h{args[1], args[2], args[3], args[4], args[5]};
    std::string bytes = dataheader::HeaderBytes(h);
    if (sizeText) {
        const auto size = Size(*sizeText, h);
        if (!size || *size < 0) {
            std::cerr << "make-data-header: no length in --size " << *sizeText << '\n';
            return 2;
        }
        bytes.resize(static_cast<std::size_t>(*size), '.');
    }
    if (args[0] == "-") {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return std::cout ? 0 : 1;
    }
    std::ofstream out(args[0], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "make-data-header: cannot write " << args[0] << '\n';
        return 1;
    }
    return 0;
}
