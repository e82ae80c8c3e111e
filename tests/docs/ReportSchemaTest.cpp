// SPDX-License-Identifier: GPL-3.0-or-later
// docs/command-line.md shows every key a JSON report can hold, in a block of
// JSON: a report written with every key there is has exactly those keys, of
// those types, and begins with the same format.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "report/EntrySequence.h"
#include "report/json/JsonReport.h"

namespace datacheck::report {
namespace {

using Json = nlohmann::ordered_json;
// Each key, with the kind of its value.
using Keys = std::map<std::string, std::string>;

std::string Kind(const Json& value) {
    if (value.is_number_integer()) {
        return "number";
    }
    return value.type_name();
}

void AddKeys(const Json& object, Keys& keys) {
    for (const auto& [key, value] : object.items()) {
        keys[key] = Kind(value);
    }
}

// The block of JSON under the page's heading "The JSON report".
Json DocumentedReport() {
    std::ifstream file(std::string(DATACHECK_SOURCE_DIR) + "/docs/command-line.md",
                       std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto heading = page.find("\n## The JSON report\n");
    const auto open = page.find("```json\n", heading);
    const auto close = page.find("\n```", open + 1);
    if (heading == std::string::npos || open == std::string::npos || close == std::string::npos) {
        ADD_FAILURE() << "no block of JSON under \"The JSON report\"";
        return Json::object();
    }
    return Json::parse(page.substr(open + 8, close - open - 8));
}

ReportedEntry Entry(std::string path, EntryStatus status, std::unique_ptr<FileReport> report) {
    ReportedEntry entry{std::move(path), status, nullptr, 0};
    entry.report = std::move(report);
    return entry;
}

// A stopped run's report whose entries between them hold every key: a
// renamed file whose names are not UTF-8, a passed one, a missing one with
// its reason and one without.
Json WrittenReport() {
    auto passed = std::make_unique<FileReport>();
    passed->passed = passed->opened = true;
    passed->judgement.finding = Finding::Passed;
    passed->judgement.fields = {"XY", 234, 0, 100, 9};
    passed->judgement.actualSize = passed->judgement.expectedSize.emplace(1179900);
    passed->judgement.expectedName = "/obs/XY~0234.05";
    auto renamed = std::make_unique<FileReport>(*passed);
    renamed->passed = false;
    renamed->judgement.finding = Finding::Marked;
    renamed->judgement.wrongName = true;
    renamed->judgement.expectedName = "/obs/\xB9\xDB/XY~0235.05";
    renamed->judgement.newName = "/obs/\xB9\xDB/XY~0235.05WN_";
    renamed->rename = RenameOutcome::Renamed;
    auto denied = std::make_unique<FileReport>();
    denied->openError = Reason::Posix(EACCES);
    std::vector<ReportedEntry> entries;
    entries.push_back(Entry("/obs/XY~0234.05", EntryStatus::Passed, std::move(passed)));
    entries.push_back(Entry("/obs/\xB9\xDB/XY~235.05", EntryStatus::Failed, std::move(renamed)));
    entries.push_back(Entry("/obs/locked/XY~0236.05", EntryStatus::Missing, std::move(denied)));
    entries.push_back(Entry("/obs/gone", EntryStatus::Missing, nullptr));
    std::ostringstream out;
    WriteJsonReport(
        EntriesOf(entries),
        {.failed = 1, .missing = 2, .stopped = true, .outOfMemory = true, .notReached = 3},
        "   1个文件有问题!", false, out);
    return Json::parse(out.str());
}

TEST(ReportSchemaTest, TheDocumentedKeysAreTheWrittenOnes) {
    const Json documented = DocumentedReport();
    const Json written = WrittenReport();
    ASSERT_TRUE(documented.is_object() && written.is_object());

    Keys documentedTop, writtenTop;
    AddKeys(documented, documentedTop);
    AddKeys(written, writtenTop);
    EXPECT_EQ(documentedTop, writtenTop);

    Keys documentedFile, writtenFile;
    for (const Json& file : documented.value("files", Json::array())) {
        AddKeys(file, documentedFile);
    }
    for (const Json& file : written.value("files", Json::array())) {
        AddKeys(file, writtenFile);
    }
    EXPECT_EQ(documentedFile, writtenFile);
}

TEST(ReportSchemaTest, AReportBeginsWithTheDocumentedFormat) {
    const Json documented = DocumentedReport();
    const Json written = WrittenReport();
    ASSERT_FALSE(documented.empty());
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(documented.begin().key(), "format");
    EXPECT_EQ(written.begin().key(), "format");
    EXPECT_EQ(written["format"], documented["format"]);
    EXPECT_EQ(written["format"], kReportFormat);
}

}  // namespace
}  // namespace datacheck::report
