// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's options are declared once, in the parser; the bash
// completion, the manual page, docs/command-line.md and the README's synopsis
// each list them by hand. Each must name every option the parser has, by its
// long and short names, and none it lacks.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cli/options/CliParser.h"

namespace datacheck::cli {
namespace {

using Names = std::set<std::string>;

Names ParserOptionNames() {
    CliOptions options;
    const std::unique_ptr<CLI::App> app = MakeCliParser(options);
    Names names;
    for (const CLI::Option* option : app->get_options()) {
        for (const std::string& name : option->get_snames()) {
            names.insert("-" + name);
        }
        for (const std::string& name : option->get_lnames()) {
            names.insert("--" + name);
        }
    }
    return names;
}

std::string ReadSourceFile(const std::string& path) {
    std::ifstream file(std::string(DATACHECK_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every match of `pattern`'s first group in `text`.
Names Matches(const std::string& text, const std::regex& pattern) {
    Names names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1].str());
    }
    return names;
}

// The text between the first `begin` at or after `from` and the next `end`.
std::string Between(const std::string& text, const std::string& begin, const std::string& end,
                    const std::string& from = {}) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t open = text.find(begin, start);
    if (open == std::string::npos) {
        return {};
    }
    const std::size_t close = text.find(end, open + begin.size());
    return close == std::string::npos
               ? std::string{}
               : text.substr(open + begin.size(), close - open - begin.size());
}

// An option in a synopsis: a word of dashes, letters and digits (-0) after a
// blank, "[", "|" or the line's start.
Names SynopsisOptions(const std::string& synopsis) {
    return Matches(synopsis, std::regex(R"((?:^|[\s\[|])(--?[A-Za-z0-9][A-Za-z0-9-]*))"));
}

// The words compgen offers for a word that begins with "-".
Names CompletionOptions(const std::string& text) {
    return Matches(Between(text, "compgen -W '", "'"), std::regex(R"((\S+))"));
}

// The headings of the OPTIONS section: lines such as "**-h**, **\--help**".
Names ManualPageOptions(const std::string& text) {
    std::istringstream section(Between(text, "# OPTIONS\n", "\n# "));
    const std::regex name(R"(\*\*\\?(--?[A-Za-z0-9][A-Za-z0-9-]*)\*\*)");
    Names names;
    for (std::string line; std::getline(section, line);) {
        if (line.rfind("**", 0) == 0) {
            names.merge(Matches(line, name));
        }
    }
    return names;
}

// The first code block of the page: its synopsis.
Names CommandLinePageOptions(const std::string& text) {
    return SynopsisOptions(Between(text, "```\n", "```"));
}

Names ReadmeOptions(const std::string& text) {
    return SynopsisOptions(Between(text, "```\n", "```", "\n## Command line\n"));
}

struct OptionList {
    const char* name;
    const char* path;
    Names (*options)(const std::string& text);
};

void PrintTo(const OptionList& list, std::ostream* out) {
    *out << list.path;
}

class OptionListTest : public ::testing::TestWithParam<OptionList> {
protected:
    Names Listed() const { return GetParam().options(ReadSourceFile(GetParam().path)); }
};

TEST_P(OptionListTest, NamesEveryOptionOfTheParser) {
    const Names listed = Listed();
    ASSERT_FALSE(listed.empty()) << "no options found in " << GetParam().path;
    for (const std::string& option : ParserOptionNames()) {
        EXPECT_TRUE(listed.contains(option)) << GetParam().path << " lacks " << option;
    }
}

TEST_P(OptionListTest, NamesNoOptionTheParserLacks) {
    const Names parser = ParserOptionNames();
    ASSERT_FALSE(parser.empty());
    for (const std::string& option : Listed()) {
        EXPECT_TRUE(parser.contains(option))
            << GetParam().path << " names " << option << ", which the parser does not have";
    }
}

INSTANTIATE_TEST_SUITE_P(
    HandCopies, OptionListTest,
    ::testing::Values(OptionList{"Completion", "completion/datacheck-cli", CompletionOptions},
                      OptionList{"ManualPage", "docs/man/datacheck-cli.1.md", ManualPageOptions},
                      OptionList{"CommandLinePage", "docs/command-line.md", CommandLinePageOptions},
                      OptionList{"Readme", "README.md", ReadmeOptions}),
    [](const ::testing::TestParamInfo<OptionList>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace datacheck::cli
