// SPDX-License-Identifier: GPL-3.0-or-later
// A shard's report read as it streams by: every broken, cut or mistyped
// report refused with a reason, every sound one read as written, whatever
// the blocks it arrives in.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "report/json/JsonReport.h"
#include "report/shard/PackedEntry.h"
#include "report/shard/ShardMerge.h"
#include "report/shard/ShardReport.h"
#include "report/shard/ShardReportReader.h"

namespace datacheck::report {
namespace {

// An entry as a run leaves it: its path, position, status and file's report.
ReportedEntry Entry(std::string path, std::uint64_t position, EntryStatus status,
                    const FileReport* report = nullptr) {
    // The aggregate fills caption, status, report and position in that order. The report starts
    // null, and stays so for an entry that has none, such as a missing file.
    ReportedEntry entry{std::move(path), status, nullptr, position};
    // The entry owns a copy, so a caller may pass the address of a local report and go on changing
    // or dropping it.
    if (report != nullptr) {
        entry.report = std::make_unique<FileReport>(*report);
    }
    return entry;
}

// Two entries, a passed file and a renamed one, of a list of 2.
std::string SoundReport() {
    // The tables below look for exact pieces of the text this report becomes, such as "position":1
    // or "finding":"marked". A value changed here has to be changed in the cases that search for
    // it.
    FileReport passed;
    passed.passed = passed.opened = true;
    passed.judgement.finding = Finding::Passed;
    passed.judgement.fields = {"XY", 234, 0, 100, 9};
    // emplace returns the value it has just stored, so the actual and the expected size are both
    // 1179900 and the file has no size fault.
    passed.judgement.actualSize = passed.judgement.expectedSize.emplace(1179900);
    passed.judgement.expectedName = "/d/XY~0234.05";
    // The copy keeps the opened flag, the fields and the matching sizes, so the second entry
    // differs from the first by its name and its renaming alone.
    FileReport renamed = passed;
    renamed.passed = false;
    renamed.judgement.finding = Finding::Marked;
    renamed.judgement.wrongName = true;
    renamed.judgement.expectedName = "/d/XY~0235.05";
    renamed.judgement.newName = "/d/XY~0235.05WN_";
    renamed.rename = RenameOutcome::Renamed;
    std::vector<ReportedEntry> entries;
    // Positions 0 and 1 fill the list of 2 that the shard's description below gives. The passed
    // entry comes first, so a replacement of a text both entries hold, such as "path":, would land
    // in entry 0.
    entries.push_back(Entry("/d/XY~0234.05", 0, EntryStatus::Passed, &passed));
    entries.push_back(Entry("/d/XY~235.05", 1, EntryStatus::Failed, &renamed));
    std::ostringstream out;
    // One failed entry, and shard index 0 of a count of 1. The fingerprint is the last member
    // written, which is why cases that need the report's very end search for ab"}} and a line end.
    WriteShardReport(EntriesOf(entries), {.failed = 1}, "   1个文件有问题!", false,
                     {{0, 1}, 2, "00000000000000ab"}, out);
    return out.str();
}

// One case of the tables: an edit of the sound report and the verdict it must get. The members are
// plain pointers to literals, so the cases own nothing.
struct Change {
    const char* name;
    const char* from;  // replaced once in the sound report; "" takes the whole report
    const char* to;
    const char* reason;  // what the refusal says; nullptr: the report is read
};

// Makes the text a case is about. The sound report is written afresh each time, so no case sees
// the edit of another.
std::string Changed(const Change& c) {
    std::string text = SoundReport();
    // The view compares the characters; comparing the pointers would not tell whether the text is
    // empty.
    if (std::string_view(c.from).empty()) {
        return c.to;
    }
    // Only the first match is replaced. "status":"passed" is thus changed in entry 0, while
    // "finding":"marked" is first found in entry 1, which is why the reasons expected name those
    // entries.
    const auto at = text.find(c.from);
    // A case whose piece is no longer in the report fails here by name; otherwise a sound variant
    // would pass without having changed anything. EXPECT is used because ASSERT cannot leave a
    // function that returns a value.
    EXPECT_NE(at, std::string::npos) << c.name << ": no " << c.from;
    return at == std::string::npos ? text : text.replace(at, std::strlen(c.from), c.to);
}

class ChangedReportTest : public testing::TestWithParam<Change> {};

// Each case is read from memory first. A refused one is then read again from a stream, and both
// ways must give the same words.
TEST_P(ChangedReportTest, RefusedWithItsReasonOrReadAsWritten) {
    const Change& c = GetParam();
    const std::string text = Changed(c);
    std::string error;
    const auto read = ReadShardReport(text, "r.json", error);
    // A case without a reason must be read, and with both entries: a reader that skipped the
    // changed entry would give a count of 1. It ends here, so the stream below is only for
    // refusals.
    if (!c.reason) {
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->count, 2u);
        return;
    }
    EXPECT_FALSE(read);
    // The reason is a fragment looked for anywhere in the message, so a case need not repeat the
    // report's name or the place the message may add.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // A stream read in blocks refuses it alike.
    std::istringstream stream(text);
    // The stream gets an error text of its own. Sharing the first one would let the comparison
    // below pass even if the stream reader had said nothing.
    std::string streamError;
    EXPECT_FALSE(ReadShardReport(stream, "r.json", streamError));
    EXPECT_EQ(streamError, error);
}

// Texts that are not JSON, or not one object. Those with an empty second member are whole reports,
// most of them cut off at a chosen place. A leading zero shows how the reason follows from the
// reading: in "position":01 the number is over after 0, so the 1 stands where ',' or the end of
// the object should be. The unclosed report loses just its last brace, and the garbage case adds
// one too many.
INSTANTIATE_TEST_SUITE_P(
    BrokenJson, ChangedReportTest,
    testing::Values(
        Change{"empty", "", "", "ends where a value should be"},
        Change{"cut in a string", "", "{\"files\": [{\"path\":\"/d/XY", "ends within a string"},
        Change{"cut after a comma", "", "{\"files\": [{\"path\":\"/d/x\",", "without a name"},
        Change{"cut between entries", "", "{\"files\": [{\"path\":\"/d/x\"},", "ends where"},
        Change{"cut in a number", "", "{\"files\": [{\"position\":12", "ends within"},
        Change{"cut in a word", "", "{\"dry_run\": tr", "unknown word"},
        Change{"no colon", "\"status\":", "\"status\" ", "without ':'"},
        Change{"trailing comma", "\"renamed\":true", "\"renamed\":true,", "without a name"},
        Change{"two commas", "\"status\":\"passed\",", "\"status\":\"passed\",,", "without a name"},
        Change{"bare word", "\"passed\"", "passed", "not a value"},
        Change{"single quotes", "\"passed\"", "'passed'", "not a value"},
        Change{"leading zero", "\"position\":1", "\"position\":01", "',' or"},
        Change{"bad escape", "/d/XY~0234.05\"", "/d/XY~0234.05\\x\"", "unknown escape"},
        Change{"short \\u", "/d/XY~0234.05\"", "/d/XY~0234.05\\u12\"", "four hexadecimal"},
        Change{"lone low surrogate", "/d/XY~0234.05\"", "/d/XY~0234.05\\udc00\"",
               "lone low surrogate"},
        Change{"high surrogate alone", "/d/XY~0234.05\"", "/d/XY~0234.05\\ud800x\"",
               "without its low one"},
        Change{"control character", "/d/XY~0234.05\"", "/d/XY~0234.05\t\"", "control character"},
        Change{"bytes not UTF-8", "/d/XY~0234.05\"", "/d/XY~0234.05\xff\"", "not UTF-8"},
        Change{"garbage after the report", "ab\"}}\n", "ab\"}}\n}", "more after"},
        Change{"an array, not a report", "", "[1, 2]", "not a JSON object"},
        Change{"an unclosed report", "ab\"}}\n", "ab\"}", "ends within an object"}));

// Mostly sound JSON with a member missing, of the wrong kind or out of range. The large numbers
// sit just past a limit: 4294967296 is 2^32, 2147483648 is 2^31 and 9223372036854775808 is 2^63.
// Index 1 with count 1 is refused because indexes start at 0. A few edits, such as "files": {"a":
// [, also break the JSON further on, and the wrong kind must be told first. A later format must be
// named even when its "files" is a number, as its layout need not be this one.
INSTANTIATE_TEST_SUITE_P(
    WrongFields, ChangedReportTest,
    testing::Values(
        Change{"position as text", "\"position\":1", "\"position\":\"1\"",
               "\"position\" is a string"},
        Change{"negative position", "\"position\":1", "\"position\":-1", "out of range"},
        Change{"fractional position", "\"position\":1", "\"position\":1.5", "a fraction"},
        Change{"position beyond 64 bits", "\"position\":1", "\"position\":99999999999999999999999",
               "a fraction"},
        Change{"huge shard index", "\"index\":0", "\"index\":4294967296", "out of range"},
        Change{"shard count 0", "\"count\":1", "\"count\":0", "not K/N"},
        Change{"index beyond count", "\"index\":0", "\"index\":1", "not K/N"},
        Change{"list size negative", "\"list_size\":2", "\"list_size\":-2", "out of range"},
        Change{"list size as text", "\"list_size\":2", "\"list_size\":\"2\"", "a string"},
        Change{"no fingerprint", ",\"list_fingerprint\":\"00000000000000ab\"", "",
               "list_fingerprint"},
        Change{"dry run as text", "\"dry_run\": false", "\"dry_run\": \"no\"", "a string"},
        Change{"no dry run", "\"dry_run\": false, ", "", "dry_run"},
        Change{"size beyond 64 bits", "\"actual_size\":1179900",
               "\"actual_size\":9223372036854775808", "out of range"},
        Change{"format code beyond 32 bits", "\"format_code\":9", "\"format_code\":2147483648",
               "out of range"},
        Change{"status as number", "\"status\":\"passed\"", "\"status\":0", "a number"},
        Change{"unknown status", "\"status\":\"passed\"", "\"status\":\"fine\"", "unknown status"},
        Change{"no status", "\"status\":\"passed\",", "", "no \"status\""},
        Change{"no position", ",\"position\":0", "", "no \"position\""},
        Change{"no path", "\"path\":\"/d/XY~0234.05\",", "", "no \"path\""},
        Change{"path bytes not base64", "\"status\":\"passed\"",
               "\"status\":\"passed\",\"path_bytes\":\"*\"", "not base64"},
        Change{"failure as array", "\"failure\":{", "\"failure\":[{", "not an object"},
        Change{"failed without failure", ",\"failure\":", ",\"x\":", "without \"failure\""},
        Change{"unknown finding", "\"finding\":\"marked\"", "\"finding\":\"odd\"",
               "unknown finding"},
        Change{"no rename", ",\"rename\":\"renamed\"", "", "no \"rename\""},
        Change{"wrong name as text", "\"wrong_name\":true", "\"wrong_name\":\"yes\"", "a string"},
        Change{"files as object", "\"files\": [", "\"files\": {\"a\": [", "not an array"},
        Change{"an entry as number", "\"files\": [", "\"files\": [1,", "not an object"},
        Change{"format as text", "\"format\": 1,", "\"format\": \"1\",", "a string"},
        Change{"a later format", "\"format\": 1,", "\"format\": 2,", "report of format 2"},
        Change{"a later format that is broken too", "\"format\": 1, \"files\": [",
               "\"format\": 2, \"files\": 7, \"x\": [", "report of format 2"},
        Change{"no shard", ", \"shard\": {", ", \"x\": {", "no \"shard\""}));

// Nothing the program writes: a reader would take one value and drop the
// other unseen.
INSTANTIATE_TEST_SUITE_P(
    TwoValues, ChangedReportTest,
    testing::Values(Change{"status twice", "\"status\":\"passed\"",
                           "\"status\":\"failed\",\"status\":\"passed\"",
                           "entry 0 of \"files\": \"status\" is given twice"},
                    Change{"path twice", "\"status\":\"passed\"",
                           "\"status\":\"passed\",\"path\":\"/d/x\"", "\"path\" is given twice"},
                    Change{"a failure's finding twice", "\"finding\":\"marked\"",
                           "\"finding\":\"odd\",\"finding\":\"marked\"",
                           "entry 1 of \"files\": \"finding\" is given twice"},
                    Change{"shard index twice", "\"index\":0", "\"index\":0,\"index\":0",
                           "\"index\" is given twice"},
                    Change{"dry run twice", "\"dry_run\": false",
                           "\"dry_run\": true, \"dry_run\": false", "\"dry_run\" is given twice"},
                    Change{"files twice", "ab\"}}\n", "ab\"}, \"files\": []}\n",
                           "\"files\" is given twice"},
                    Change{"path bytes of another path", "\"status\":\"passed\"",
                           "\"status\":\"passed\",\"path_bytes\":\"L2Qveg==\"",
                           "entry 0 of \"files\": \"path_bytes\" is not the bytes of \"path\""},
                    Change{"new name bytes of another name", "\"new_name\":\"/d/XY~0235.05WN_\"",
                           "\"new_name\":\"/d/XY~0235.05WN_\",\"new_name_bytes\":\"L2Qv/w==\"",
                           "\"new_name_bytes\" is not the bytes of \"new_name\""}));

// Changes that must leave the report readable. The unknown member "x" holds a "path" that is a
// number: a reader that took it for the entry's own would refuse the report. The exponent stands
// in "failed", whereas a fraction in "position" is refused above. The escaped path holds every
// short escape and a surrogate pair, which together make one character.
INSTANTIATE_TEST_SUITE_P(
    SoundVariants, ChangedReportTest,
    testing::Values(
        Change{"unknown fields of any kind", "\"status\":\"passed\"",
               "\"status\":\"passed\",\"x\":{\"y\":[1,{\"path\":3}],\"z\":null},\"w\":[]", nullptr},
        Change{"blanks everywhere", "\"status\":\"passed\"", "\"status\" \r\n\t: \"passed\" ",
               nullptr},
        Change{"escaped and surrogate pair", "\"/d/XY~0234.05\",",
               "\"\\/d\\/\\u6570\\ud83d\\ude00\\\"\\\\\\b\\f\\n\\r\\t\",", nullptr},
        Change{"numbers with exponents elsewhere", "\"failed\": 1", "\"failed\": -1.5e+3", nullptr},
        // As the writer gives a path that is not UTF-8: shown, and its bytes.
        Change{"path bytes of the path shown", "\"path\":\"/d/XY~0234.05\"",
               "\"path\":\"/d/\xEF\xBF\xBD\",\"path_bytes\":\"L2Qv/w==\"", nullptr},
        // Written before reports said their format.
        Change{"no format", "{\"format\": 1, ", "{", nullptr}));

// A report longer than the reader's block, its long paths crossing block
// ends: read from a stream it gives the very records it gives from memory.
TEST(ShardReportReaderTest, BlocksOfAStreamReadAsOneText) {
    // Kept to the end of the test, as the records read back are compared with these entries.
    std::vector<ReportedEntry> entries;
    // The runs of 'a' alone come to 991149 bytes over 4000 entries; the rest of each path and the
    // other members carry the report past the size asserted below.
    const int count = 4000;
    for (int i = 0; i < count; ++i) {
        // The length goes from 200 to 296 and round again, so entries do not fall at regular
        // distances from the block ends. The tail has a backslash, a quote, Chinese characters and
        // a line end, giving escapes and multi-byte characters a block may cut in two.
        std::string path = "/d/" + std::string(static_cast<std::size_t>(200 + i % 97), 'a') +
                           "\\\"数据\n" + std::to_string(i);
        // Every third entry is missing and has no file's report, so the records mix entries with a
        // report and entries without.
        if (i % 3 == 0) {
            entries.push_back(Entry(path, static_cast<std::uint64_t>(i), EntryStatus::Missing));
        } else {
            FileReport r;
            r.passed = r.opened = true;
            r.judgement.finding = Finding::Passed;
            r.judgement.actualSize = i;
            r.judgement.expectedName = path;
            entries.push_back(Entry(path, static_cast<std::uint64_t>(i), EntryStatus::Passed, &r));
        }
    }
    std::ostringstream out;
    WriteShardReport(EntriesOf(entries), {}, "", true, {{0, 1}, count, "0123456789abcdef"}, out);
    // A shorter report could arrive in a single block, and the test would then pass without
    // reading across a block end.
    ASSERT_GT(out.str().size(), std::size_t{1} << 20);  // more than one block
    std::string error;
    const auto fromMemory = ReadShardReport(out.str(), "r", error);
    ASSERT_TRUE(fromMemory) << error;
    std::istringstream stream(out.str());
    const auto fromStream = ReadShardReport(stream, "r", error);
    ASSERT_TRUE(fromStream) << error;
    // Comparing the packed text covers every record at once, but would miss a fault both readings
    // share. The loop below therefore checks the records against the entries written.
    EXPECT_EQ(fromStream->records, fromMemory->records);
    // The loop unpacks `count` records, so a smaller number must stop the test before it reads
    // past the last one.
    ASSERT_EQ(fromStream->count, static_cast<std::uint64_t>(count));
    ReportedEntry entry;
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        // Each call returns where the next record starts, so the records are unpacked in order
        // from 0. A wrong caption stops the test, since the offsets after it could not be relied
        // on.
        at = ReadPackedEntry(fromStream->records, at, entry);
        ASSERT_EQ(entry.caption, entries[static_cast<std::size_t>(i)].caption) << i;
        ASSERT_EQ(entry.position, static_cast<std::uint64_t>(i));
    }
}

// The report writers' strings are the JSON library's, byte for byte, for
// every kind of text a path can hold.
TEST(JsonStringTest, WrittenAsTheJsonLibraryWritesThem) {
    // The nul is added as a character because a literal turned into a string would end at it. The
    // last entries are malformed UTF-8 of different kinds: a stray byte, a three-byte character
    // cut after two, a slash in two bytes, U+D800 and U+110000.
    const std::string texts[] = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        std::string("nul ") + '\0' + " and \x01\x1f controls",
        "\b\f\n\r\t",
        "del \x7f",
        "数据 ÄÖ 😀",
        "bad \xff byte",
        "cut \xe6\x95",
        "overlong \xc0\xaf",
        "surrogate \xed\xa0\x80",
        "beyond \xf4\x90\x80\x80",
    };
    for (const auto& text : texts) {
        // A new string for each text, because AppendJsonString adds to what is already there.
        std::string written;
        AppendJsonString(written, text);
        EXPECT_EQ(written, nlohmann::json(text).dump(-1, ' ', false,
                                                     nlohmann::json::error_handler_t::replace))
            << text;
    }
}

// A list size that no report's entries can fill is refused by the first
// position missing, without taking memory for the size it claims.
TEST(MergeSizeTest, AClaimedSizeBeyondTheEntriesIsRefused) {
    std::vector<ShardRecords> shards(1);
    shards[0].name = "r";
    // Index 0 of 1 makes this shard answerable for the whole list, and 2^62 positions are far more
    // than could be set aside in memory, even at one byte each.
    shards[0].of = {{0, 1}, std::uint64_t{1} << 62, "f"};
    // Position 2 is left out while 3 is there, so the gap lies between entries and a merge that
    // only compared the last position with the count would not name it.
    for (const std::uint64_t p : {0, 1, 3}) {
        ReportedEntry entry;
        entry.caption = "/d/x" + std::to_string(p);
        entry.status = EntryStatus::Missing;
        entry.position = p;
        AppendPackedEntry(shards[0].records, entry);
        // AppendPackedEntry is given just the text of the records, so the count has to be raised
        // beside it.
        ++shards[0].count;
    }
    std::string error;
    EXPECT_FALSE(MergeShardReports(shards, error));
    // 4611686018427387904 is 2^62, the claimed size. The message names position 2, the first gap,
    // and not 4, where the entries end.
    EXPECT_EQ(error, "entry 2 of 4611686018427387904 is in no report");
}

}  // namespace
}  // namespace datacheck::report
