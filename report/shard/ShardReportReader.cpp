// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shard/ShardReportReader.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>

#include "report/FateText.h"
#include "report/json/Base64.h"
#include "report/json/JsonReport.h"
#include "report/json/JsonStreamReader.h"
#include "report/shard/FailureCodes.h"
#include "report/shard/PackedEntry.h"

namespace datacheck::report {
namespace {

// Which object of the report a field belongs to.
enum class Place { Outside, Report, Files, File, Failure, Shard };

// A text a file may give or not. Unlike an optional string it keeps its
// storage when it is cleared, so that the next file's text takes no new memory.
class KeptText {
public:
    // Copies into the storage already held, so memory is taken only when a text is longer than
    // what fits there.
    void Assign(const std::string& text) {
        text_.assign(text);
        present_ = true;
    }
    // Only the flag falls; the last file's text is still in text_. Test the object as a bool
    // before using * or ->, or one file's text is taken for another's.
    void Clear() { present_ = false; }
    explicit operator bool() const { return present_; }
    const std::string& operator*() const { return text_; }
    const std::string* operator->() const { return &text_; }
    std::string value_or(const std::string& fallback) const { return present_ ? text_ : fallback; }

private:
    std::string text_;
    bool present_ = false;
};

// What one file of "files" says, its fields taken in whatever order they come.
struct FileFields {
    // The members of a file and of its "failure" lie side by side here. FileValue fills the first
    // kind and FailureValue the second, and nothing is checked against anything else until Record
    // runs at the end of the object.
    KeptText path, pathBytes, status, reason, expectedName, expectedNameBytes, newName,
        newNameBytes;
    std::optional<std::int64_t> actualSize, expectedSize;
    std::optional<std::int32_t> formatCode;
    std::optional<std::uint64_t> position;
    // Set when the "failure" object opens, so an empty object counts as given and is refused later
    // for what it lacks.
    bool failure = false;
    KeptText openError, readError, finding, rename, renameError;
    std::optional<bool> readFailed, wrongName, wrongSize;
    std::optional<std::int32_t> nameNumber, extensionNumber, recordCount;

    // Ready for the next file, each text's storage kept.
    void Clear() {
        // One FileFields serves all files, so a field added to the struct must be reset here too;
        // otherwise a file that leaves it out inherits the value of the one before.
        for (KeptText* text :
             {&path, &pathBytes, &status, &reason, &expectedName, &expectedNameBytes, &newName,
              &newNameBytes, &openError, &readError, &finding, &rename, &renameError}) {
            text->Clear();
        }
        actualSize.reset();
        expectedSize.reset();
        formatCode.reset();
        position.reset();
        failure = false;
        readFailed.reset();
        wrongName.reset();
        wrongSize.reset();
        nameNumber.reset();
        extensionNumber.reset();
        recordCount.reset();
    }
};

// One value of a field, as the JSON reader hands it over.
struct Scalar {
    // The kind says which of the members below holds the value; the others keep their defaults.
    // The text is borrowed from the event's argument, so it has to be copied before the event
    // returns, as both Text functions do.
    enum Kind { Null, Bool, Integer, Unsigned, Float, String } kind = Null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    const std::string* text = nullptr;
};

// Completes the messages of WrongType, as in: "path" is null, not a string. Both integer kinds
// read as "a number", since their difference means nothing to a user.
const char* KindName(Scalar::Kind kind) {
    switch (kind) {
        case Scalar::Null:
            return "null";
        case Scalar::Bool:
            return "a boolean";
        case Scalar::Float:
            return "a fraction";
        case Scalar::String:
            return "a string";
        case Scalar::Integer:
        case Scalar::Unsigned:
            break;
    }
    return "a number";
}

// Compares with the words StatusWord gives, so no second list of them has to be kept in step. The
// flag is needed because None is a status a file may really have, and the returned value alone
// could not tell it from an unknown word.
EntryStatus StatusOf(const std::string& word, bool& known) {
    known = true;
    for (const EntryStatus s :
         {EntryStatus::Passed, EntryStatus::Missing, EntryStatus::Failed, EntryStatus::None}) {
        if (word == StatusWord(s)) {
            return s;
        }
    }
    known = false;
    return EntryStatus::None;
}

// The members any reader needs, each name known once when its key is read
// rather than compared again at its value.
enum class Member {
    // Stands for any key MemberOf does not know. Such keys are not checked for duplicates and
    // their values are passed over, so a report may hold further members.
    Other,
    Format,
    Files,
    Shard,
    DryRun,
    Stopped,  // the report's
    Index,
    Count,
    ListSize,
    ListFingerprint,  // "shard"'s
    Path,
    PathBytes,
    Status,
    Reason,
    ExpectedName,
    ExpectedNameBytes,
    NewName,
    NewNameBytes,
    ActualSize,
    ExpectedSize,
    FormatCode,
    Position,
    Failure,  // a file's
    OpenError,
    Finding,
    Rename,
    RenameError,
    ReadFailed,
    WrongName,
    WrongSize,
    NameNumber,
    ExtensionNumber,
    RecordCount,
    ReadError,  // "failure"'s
};
// Which members an object has given, one bit each.
using MemberSet = std::uint64_t;
// Shifting a 64-bit one by 64 or more is undefined, so the last enumerator must stay below 64. A
// member added after ReadError has to take its place in this check.
static_assert(static_cast<int>(Member::ReadError) < 64);
// The enumerator's number is the bit's place: Files is 2, so its bit is 4.
constexpr MemberSet Bit(Member member) {
    return MemberSet{1} << static_cast<int>(member);
}

// Knows nothing of where the key stands: "status" gives the same member in a file as in the report
// itself, and Value then decides by place whether it counts. A new name needs an entry under its
// exact length here, and one in NameOf for messages.
Member MemberOf(std::string_view name) {
    // Grouped by length, so that a name is compared with a few at most.
    using Named = std::pair<std::string_view, Member>;
    // Tries the group's names in turn. For "status", of six letters, "format" is compared first
    // and "status" matches second; a six-letter name that matches none of the four gives Other.
    const auto among = [name](std::initializer_list<Named> names) {
        for (const auto& [known, field] : names) {
            if (name == known) {
                return field;
            }
        }
        return Member::Other;
    };
    switch (name.size()) {
        case 4:
            return among({{"path", Member::Path}});
        case 5:
            return among({{"files", Member::Files},
                          {"shard", Member::Shard},
                          {"index", Member::Index},
                          {"count", Member::Count}});
        case 6:
            return among({{"format", Member::Format},
                          {"status", Member::Status},
                          {"reason", Member::Reason},
                          {"rename", Member::Rename}});
        case 7:
            return among({{"dry_run", Member::DryRun},
                          {"stopped", Member::Stopped},
                          {"failure", Member::Failure},
                          {"finding", Member::Finding}});
        case 8:
            return among({{"position", Member::Position}, {"new_name", Member::NewName}});
        case 9:
            return among({{"list_size", Member::ListSize}});
        case 10:
            return among({{"path_bytes", Member::PathBytes},
                          {"open_error", Member::OpenError},
                          {"read_error", Member::ReadError},
                          {"wrong_name", Member::WrongName},
                          {"wrong_size", Member::WrongSize}});
        case 11:
            return among({{"actual_size", Member::ActualSize},
                          {"format_code", Member::FormatCode},
                          {"read_failed", Member::ReadFailed},
                          {"name_number", Member::NameNumber}});
        case 12:
            return among(
                {{"rename_error", Member::RenameError}, {"record_count", Member::RecordCount}});
        case 13:
            return among(
                {{"expected_name", Member::ExpectedName}, {"expected_size", Member::ExpectedSize}});
        case 14:
            return among({{"new_name_bytes", Member::NewNameBytes}});
        case 16:
            return among({{"list_fingerprint", Member::ListFingerprint},
                          {"extension_number", Member::ExtensionNumber}});
        case 19:
            return among({{"expected_name_bytes", Member::ExpectedNameBytes}});
        default:
            return Member::Other;
    }
}

// The name of a member MemberOf knows, for messages.
std::string_view NameOf(Member member) {
    static constexpr std::pair<Member, std::string_view> kNames[] = {
        {Member::Format, "format"},
        {Member::Files, "files"},
        {Member::Shard, "shard"},
        {Member::DryRun, "dry_run"},
        {Member::Stopped, "stopped"},
        {Member::Index, "index"},
        {Member::Count, "count"},
        {Member::ListSize, "list_size"},
        {Member::ListFingerprint, "list_fingerprint"},
        {Member::Path, "path"},
        {Member::PathBytes, "path_bytes"},
        {Member::Status, "status"},
        {Member::Reason, "reason"},
        {Member::ExpectedName, "expected_name"},
        {Member::ExpectedNameBytes, "expected_name_bytes"},
        {Member::NewName, "new_name"},
        {Member::NewNameBytes, "new_name_bytes"},
        {Member::ActualSize, "actual_size"},
        {Member::ExpectedSize, "expected_size"},
        {Member::FormatCode, "format_code"},
        {Member::Position, "position"},
        {Member::Failure, "failure"},
        {Member::OpenError, "open_error"},
        {Member::Finding, "finding"},
        {Member::Rename, "rename"},
        {Member::RenameError, "rename_error"},
        {Member::ReadFailed, "read_failed"},
        {Member::WrongName, "wrong_name"},
        {Member::WrongSize, "wrong_size"},
        {Member::NameNumber, "name_number"},
        {Member::ExtensionNumber, "extension_number"},
        {Member::RecordCount, "record_count"},
        {Member::ReadError, "read_error"},
    };
    for (const auto& [known, name] : kNames) {
        if (known == member) {
            return name;
        }
    }
    // Reached for Other, which has no row in the table.
    return "?";
}

// Takes a shard's report as the JSON reader tells it and keeps its entries
// as records.
class ShardReportEvents final : public JsonEvents {
public:
    // Holds a reference, so the records must outlive this object. Entries are added to them while
    // the text is read; the shard, dry run and stopped fields are set only by a successful Finish.
    explicit ShardReportEvents(ShardRecords& out) : out_(out) {}

    // A default Scalar is of kind Null. For a member the reader knows, null is therefore a value
    // of the wrong type, not the same as leaving the member out.
    bool Null() override { return Value({}); }
    bool Boolean(bool value) override { return Value({.kind = Scalar::Bool, .boolean = value}); }
    bool Integer(std::int64_t value) override {
        return Value({.kind = Scalar::Integer, .integer = value});
    }
    bool Unsigned(std::uint64_t value) override {
        return Value({.kind = Scalar::Unsigned, .unsignedInteger = value});
    }
    bool Fraction() override { return Value({.kind = Scalar::Float}); }
    bool String(const std::string& value) override {
        return Value({.kind = Scalar::String, .text = &value});
    }
    bool Key(const std::string& name) override {
        // Keys inside a skipped value belong to an object that has no set in given_. Without this
        // test they would be marked in the enclosing object, and a nested "path" could make the
        // file's own look like a duplicate.
        if (skipping_ == 0) {
            // Counts unknown keys as well, so that ReadWith can notice a member standing where the
            // reader of a part would otherwise lose it.
            if (places_.size() == 1 && places_.back() == Place::Report) {
                ++reportMembers_;
            }
            member_ = MemberOf(name);
            // A key given twice would take its last value unseen: no report
            // the program writes holds one.
            if (member_ != Member::Other && !given_.empty()) {
                // Each open object has its own set, so "path" may come once in every file, but a
                // second one within the same file finds its bit already set.
                if ((given_.back() & Bit(member_)) != 0) {
                    return Fail(EntryPrefix() + Field() + " is given twice");
                }
                given_.back() |= Bit(member_);
            }
        }
        return true;
    }
    bool StartObject() override { return Open(true); }
    bool EndObject() override { return Close(); }
    bool StartArray() override { return Open(false); }
    bool EndArray() override { return Close(); }

    // The reader found the text not to be JSON.
    void NotJson(const std::string& why) { error_ = why; }

    // For a part of a report that begins within "files": as if the text
    // before it had been read.
    void BeginWithinFiles() {
        // Close pops both stacks together, so they must have equal depth. With these two places
        // set, the bracket and brace that end a report's last part close as they would in a whole
        // one, and the Files bit has a second "files" refused there.
        places_ = {Place::Report, Place::Files};
        given_ = {Bit(Member::Files), 0};
        sawFiles_ = true;
    }
    // How many members of the report itself were met.
    int ReportMembers() const { return reportMembers_; }
    // Whether a "format" was met, and whether this version reads it.
    bool SawFormat() const { return format_.has_value(); }
    // A report that gives no format passes, as it does in Finish.
    bool FormatRead() const { return !format_ || *format_ == kReportFormat; }
    // Whether every entry met told a file's fate, and the text was all JSON.
    bool Sound() const { return error_.empty() && fileError_.empty(); }
    // Whether the reading stands where a later part begins: within "files".
    bool WithinFiles() const {
        // Exactly two places means that the last entry was closed. A part that ends in the middle
        // of an entry still has File on top and fails here.
        return skipping_ == 0 && places_.size() == 2 && places_[0] == Place::Report &&
               places_[1] == Place::Files;
    }

    // After the last event: the report's verdict.
    bool Finish(std::string& error) {
        // A later format may change what anything else means: it speaks first.
        if (format_ && *format_ != kReportFormat) {
            error = "a report of format " + std::to_string(*format_) + ", which this version " +
                    "does not read (format " + std::to_string(kReportFormat) + ")";
            return false;
        }
        // Comes before the checks for missing members: a fault stops the reading early, so members
        // that stand after it would be reported as missing although the report has them.
        if (!error_.empty()) {
            error = "not a shard's report: " + error_;
            return false;
        }
        // Asked before fileError_ is told. The entries of a report made without a shard lack
        // "position", and a message about its first entry would hide the real reason.
        if (!sawShard_) {
            error = "not a shard's report (no \"shard\"; made without --shard?)";
            return false;
        }
        const auto missingField = [&](const char* what) {
            error = std::string("not a shard's report: no \"") + what + "\"";
            return false;
        };
        if (!index_ || !count_) {
            return missingField(!index_ ? "index" : "count");
        }
        if (!listSize_ || !fingerprint_) {
            return missingField(!listSize_ ? "list_size" : "list_fingerprint");
        }
        // The index counts from zero: with a count of 3, the indexes 0, 1 and 2 pass and 3 is
        // refused. A count of 0 leaves no index that could pass.
        if (*count_ < 1 || *index_ < 0 || *index_ >= *count_) {
            error = "the shard is not K/N with 0 <= K < N";
            return false;
        }
        if (!fileError_.empty()) {
            error = "not a shard's report: " + fileError_;
            return false;
        }
        if (!dryRun_) {
            return missingField("dry_run");
        }
        if (!sawFiles_) {
            return missingField("files");
        }
        out_.of = {{*index_, *count_}, *listSize_, *fingerprint_};
        out_.dryRun = *dryRun_;
        // Unlike "dry_run", "stopped" may be absent and then means false.
        out_.stopped = stopped_.value_or(false);
        return true;
    }

private:
    // Returns false so that a caller can end its event with the same statement that records the
    // message.
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }
    // Which entry of "files" a message is about, when it is about one.
    std::string EntryPrefix() const {
        // Searches all open places, because inside "failure" the File place lies one below the
        // top. files_ rises only when an entry closes, so it is the zero-based number of the entry
        // being read: the first is entry 0.
        const bool inEntry =
            std::find(places_.begin(), places_.end(), Place::File) != places_.end();
        return inEntry ? "entry " + std::to_string(files_) + " of \"files\": " : std::string{};
    }
    // Only a member the reader knows can be of the wrong type or range: its
    // name is known without keeping the key's text.
    std::string Field() const { return "\"" + std::string(NameOf(member_)) + "\""; }
    bool WrongType(const Scalar& value, const char* wanted) {
        return Fail(Field() + " is " + KindName(value.kind) + ", not " + wanted);
    }
    bool Text(const Scalar& value, std::optional<std::string>& field) {
        if (value.kind != Scalar::String) {
            return WrongType(value, "a string");
        }
        field = *value.text;
        return true;
    }
    // Used for the fields of a file, whose storage is kept from one file to the next; the overload
    // above serves the report's own fields, which are read once.
    bool Text(const Scalar& value, KeptText& field) {
        if (value.kind != Scalar::String) {
            return WrongType(value, "a string");
        }
        field.Assign(*value.text);
        return true;
    }
    bool Flag(const Scalar& value, std::optional<bool>& field) {
        if (value.kind != Scalar::Bool) {
            return WrongType(value, "a boolean");
        }
        field = value.boolean;
        return true;
    }
    template <typename T>
    bool Whole(const Scalar& value, std::optional<T>& field) {
        using Limits = std::numeric_limits<T>;
        // The limit is tested before the cast, which would otherwise change the value silently: a
        // 32-bit field takes 2147483647 and refuses 2147483648.
        if (value.kind == Scalar::Unsigned) {
            if (value.unsignedInteger > static_cast<std::uint64_t>(Limits::max())) {
                return Fail(Field() + " is out of range");
            }
            field = static_cast<T>(value.unsignedInteger);
            return true;
        }
        // Negative numbers are judged here. For an unsigned field the lower limit is 0, so a
        // "position" of -1 is refused instead of becoming a huge number; a 32-bit field goes down
        // to -2147483648.
        if (value.kind == Scalar::Integer) {
            if (value.integer < static_cast<std::int64_t>(Limits::min()) ||
                (value.integer < 0 && !Limits::is_signed)) {
                return Fail(Field() + " is out of range");
            }
            field = static_cast<T>(value.integer);
            return true;
        }
        return WrongType(value, "a whole number");
    }

    bool Open(bool object) {
        // Within a skipped value only the depth is counted. For an unknown member [[1],2] the
        // depth goes 1, 2, 1, 0, and at 0 the next key counts again.
        if (skipping_ > 0) {
            ++skipping_;
            return true;
        }
        // An empty stack means that the report's own object has not been opened, or is already
        // closed.
        const Place at = places_.empty() ? Place::Outside : places_.back();
        Place next = Place::Outside;
        if (at == Place::Outside) {
            if (!object) {
                return Fail("the report is not a JSON object");
            }
            next = Place::Report;
        } else if (at == Place::Report && member_ == Member::Files) {
            if (object) {
                return Fail("\"files\" is not an array");
            }
            sawFiles_ = true;
            next = Place::Files;
        } else if (at == Place::Report && member_ == Member::Shard) {
            if (!object) {
                return Fail("\"shard\" is not an object");
            }
            sawShard_ = true;
            next = Place::Shard;
        } else if (at == Place::Files) {
            if (!object) {
                return Fail("an entry of \"files\" is not an object");
            }
            // Cleared at the start of an entry, so its fields hold nothing but what this object
            // gives by the time Close hands them to Record.
            file_.Clear();
            next = Place::File;
        } else if (at == Place::File && member_ == Member::Failure) {
            if (!object) {
                return Fail("\"failure\" is not an object");
            }
            file_.failure = true;
            next = Place::Failure;
        } else {
            // Objects and arrays of unknown members end here, and so do those given for a member
            // that should hold a plain value: it then counts as not given, and an object for
            // "path" leads to the message that there is no "path".
            skipping_ = 1;  // a field no reader needs
            return true;
        }
        // Pushed together and popped together in Close, so given_.back() is always the set of the
        // object at places_.back(). Skipped values push neither.
        places_.push_back(next);
        given_.push_back(0);
        return true;
    }

    bool Close() {
        if (skipping_ > 0) {
            --skipping_;
            return true;
        }
        const Place closed = places_.back();
        places_.pop_back();
        given_.pop_back();
        if (closed == Place::File) {
            ++files_;
            // After the first bad entry no more are recorded, but the reading goes on: the format
            // or a missing "shard" may stand further down, and Finish lets those speak first.
            // Entries are still counted.
            if (fileError_.empty()) {
                std::string why;
                if (!Record(why)) {
                    // files_ has already been raised for this entry, so one is taken off to give
                    // the number EntryPrefix would have used.
                    fileError_ = "entry " + std::to_string(files_ - 1) + " of \"files\": " + why;
                }
            }
        }
        return true;
    }

    // Sends a plain value on by the innermost open place first and by the last key second, so that
    // a key means something only in the object it belongs to. In "files" itself no key applies,
    // and any plain value is refused.
    bool Value(const Scalar& value) {
        if (skipping_ > 0) {
            return true;
        }
        const Place at = places_.empty() ? Place::Outside : places_.back();
        switch (at) {
            case Place::Outside:
                return Fail("the report is not a JSON object");
            case Place::Files:
                return Fail("an entry of \"files\" is not an object");
            case Place::Report:
                switch (member_) {
                    case Member::Files:
                        // A plain value where "files" should open. An array or object goes through
                        // Open instead, which does its own check.
                        return WrongType(value, "an array");
                    case Member::Shard:
                        return WrongType(value, "an object");
                    case Member::Format:
                        return Whole(value, format_);
                    case Member::DryRun:
                        return Flag(value, dryRun_);
                    case Member::Stopped:
                        return Flag(value, stopped_);
                    default:
                        // Known names that belong to another object, such as "path" in the report
                        // itself, are passed over like unknown ones.
                        return true;
                }
            case Place::Shard:
                switch (member_) {
                    case Member::Index:
                        return Whole(value, index_);
                    case Member::Count:
                        return Whole(value, count_);
                    case Member::ListSize:
                        return Whole(value, listSize_);
                    case Member::ListFingerprint:
                        return Text(value, fingerprint_);
                    default:
                        return true;
                }
            case Place::File:
                return FileValue(value);
            case Place::Failure:
                return FailureValue(value);
        }
        return true;
    }

    // Only stores what is given. Which members are required depends on the status and the finding,
    // and those may come later in the object, so that is left to Record and ReportOf.
    bool FileValue(const Scalar& value) {
        FileFields& f = file_;
        switch (member_) {
            case Member::Path:
                return Text(value, f.path);
            case Member::PathBytes:
                return Text(value, f.pathBytes);
            case Member::Status:
                return Text(value, f.status);
            case Member::Reason:
                return Text(value, f.reason);
            case Member::ExpectedName:
                return Text(value, f.expectedName);
            case Member::ExpectedNameBytes:
                return Text(value, f.expectedNameBytes);
            case Member::NewName:
                return Text(value, f.newName);
            case Member::NewNameBytes:
                return Text(value, f.newNameBytes);
            case Member::ActualSize:
                return Whole(value, f.actualSize);
            case Member::ExpectedSize:
                return Whole(value, f.expectedSize);
            case Member::FormatCode:
                return Whole(value, f.formatCode);
            case Member::Position:
                return Whole(value, f.position);
            case Member::Failure:
                // A "failure" that is an object never comes here; Open takes it and sets the flag.
                return WrongType(value, "an object");
            default:
                return true;
        }
    }

    // Runs while Failure is the innermost place and writes into the same FileFields as FileValue,
    // so "failure" may stand before or after the file's other members.
    bool FailureValue(const Scalar& value) {
        FileFields& f = file_;
        switch (member_) {
            case Member::OpenError:
                return Text(value, f.openError);
            case Member::Finding:
                return Text(value, f.finding);
            case Member::Rename:
                return Text(value, f.rename);
            case Member::RenameError:
                return Text(value, f.renameError);
            case Member::ReadFailed:
                return Flag(value, f.readFailed);
            case Member::WrongName:
                return Flag(value, f.wrongName);
            case Member::WrongSize:
                return Flag(value, f.wrongSize);
            case Member::NameNumber:
                return Whole(value, f.nameNumber);
            case Member::ExtensionNumber:
                return Whole(value, f.extensionNumber);
            case Member::RecordCount:
                return Whole(value, f.recordCount);
            case Member::ReadError:
                return Text(value, f.readError);
            default:
                return true;
        }
    }

    // A path's exact bytes: from "<key>_bytes" when the report has them.
    // They must be those of the text beside them, as the writer puts them:
    // otherwise the bytes would tell another path than the one shown.
    static bool PathOf(const KeptText& text, const KeptText& bytes, const char* key,
                       std::string& path, std::string& why) {
        // The bytes win over the text when both are given, and may stand alone.
        if (bytes) {
            auto decoded = FromBase64(*bytes);
            if (!decoded) {
                why = std::string("\"") + key + "_bytes\" is not base64";
                return false;
            }
            if (text) {
                std::string written, given;
                // The decoded bytes and the text need not be equal themselves, since a JSON string
                // cannot carry every byte sequence. Both are therefore written by the same
                // function, and what they would look like in a report is compared.
                AppendJsonString(written, *decoded);
                AppendJsonString(given, *text);
                if (written != given) {
                    why = std::string("\"") + key + "_bytes\" is not the bytes of \"" + key + "\"";
                    return false;
                }
            }
            path = std::move(*decoded);
            return true;
        }
        if (text) {
            path.assign(*text);
        } else {
            // The target may still hold the previous file's path, as the entry is used again, so
            // it is emptied and not left alone.
            path.clear();
        }
        return true;
    }

    // The file just read, as the run had it, appended to the records.
    bool Record(std::string& why) {
        // Turns the collected fields into one packed record. It stops at the first thing that is
        // wrong, and Close puts the entry's number before the reason.
        const FileFields& f = file_;
        const auto missing = [&](const char* field) {
            why = std::string("no \"") + field + "\"";
            return false;
        };
        // Either form of the path is enough; PathOf works with one or both.
        if (!f.path && !f.pathBytes) {
            return missing("path");
        }
        if (!f.status) {
            return missing("status");
        }
        if (!f.position) {
            return missing("position");
        }
        // One entry is used for all files, which keeps its strings' storage. Each field that gets
        // packed must therefore be set anew for every file, including the report that ReportOf
        // sets or resets.
        ReportedEntry& entry = entry_;
        if (!PathOf(f.path, f.pathBytes, "path", entry.caption, why)) {
            return false;
        }
        bool known = false;
        entry.status = StatusOf(*f.status, known);
        if (!known) {
            why = "unknown status \"" + *f.status + "\"";
            return false;
        }
        entry.position = *f.position;
        if (!ReportOf(entry, why)) {
            return false;
        }
        // Comes after all checks, so a refused entry leaves no bytes behind, and the count stays
        // equal to the number of records, on which unpacking relies.
        AppendPackedEntry(out_.records, entry);
        ++out_.count;
        return true;
    }

    // The file's report as its run had it, as far as any report shows it.
    bool ReportOf(ReportedEntry& entry, std::string& why) {
        const FileFields& f = file_;
        const auto missing = [&](const char* field) {
            why = std::string("no \"") + field + "\" in \"failure\"";
            return false;
        };
        // A missing file that has no reason to tell carries no report, as in
        // the run.
        if (entry.status == EntryStatus::None ||
            (entry.status == EntryStatus::Missing && (!f.reason || f.reason->empty()))) {
            // Drops the report an earlier file may have left in the shared entry; without this it
            // would be packed with a file that has none.
            entry.report.reset();
            return true;
        }
        if (!entry.report) {
            entry.report = std::make_unique<FileReport>();
        }
        FileReport& r = *entry.report;
        // Back to the defaults, because the paths through this function each set only some of the
        // fields. A rename error of the last file would otherwise pass to this one.
        r = FileReport{};
        if (entry.status == EntryStatus::Missing) {
            // A missing file's reason is the text for why it could not be opened; nothing else of
            // its report is set.
            r.openError = Reason::FromReport(*f.reason);
            return true;
        }
        Judgement& j = r.judgement;
        r.passed = entry.status == EntryStatus::Passed;
        // Whether the file was opened has no member of its own: the presence of "actual_size"
        // tells it. A size of 0 is an opened, empty file, while no size at all leads to
        // "open_error" being demanded below.
        r.opened = f.actualSize.has_value();
        j.actualSize = f.actualSize.value_or(0);
        j.fields.formatCode = f.formatCode;
        j.expectedSize = f.expectedSize;
        // PathOf would accept a name that is not given, but the call is only made when one form is
        // there. The name otherwise stays as the fresh report has it.
        if ((f.expectedName || f.expectedNameBytes) &&
            !PathOf(f.expectedName, f.expectedNameBytes, "expected_name", j.expectedName, why)) {
            return false;
        }
        if ((f.newName || f.newNameBytes) &&
            !PathOf(f.newName, f.newNameBytes, "new_name", j.newName, why)) {
            return false;
        }
        // A passed file is complete here; a "failure" it might carry is not looked at.
        if (r.passed) {
            j.finding = Finding::Passed;
            return true;
        }
        if (!f.failure) {
            why = "a failed file without \"failure\"";
            return false;
        }
        // From here on the tests match the branches of AppendFailureJson, so each fate asks only
        // for the members that the writer puts there for it. A change to one needs the same change
        // to the other.
        if (!r.opened) {
            if (!f.openError) {
                return missing("open_error");
            }
            r.openError = Reason::FromReport(*f.openError);
            return true;
        }
        // The writer gives "read_failed" only when it is true, so its absence means that the file
        // was read and a "finding" must follow.
        r.readFailed = f.readFailed.value_or(false);
        if (r.readFailed) {
            if (f.readError) {
                r.readError = Reason::FromReport(*f.readError);
            }
            return true;
        }
        if (!f.finding) {
            return missing("finding");
        }
        const auto finding = FindingOfCode(*f.finding);
        // A finding of Passed would contradict the status of a failed file, so its code is refused
        // like an unknown one.
        if (!finding || *finding == Finding::Passed) {
            why = "unknown finding \"" + *f.finding + "\"";
            return false;
        }
        j.finding = *finding;
        j.fields.nameNumber = f.nameNumber;
        j.fields.extensionNumber = f.extensionNumber;
        j.fields.recordCount = f.recordCount;
        if (j.finding == Finding::Marked) {
            if (!f.wrongName || !f.wrongSize || !f.rename) {
                // Names the first of the three that is absent, in the order in which they are
                // written.
                return missing(!f.wrongName   ? "wrong_name"
                               : !f.wrongSize ? "wrong_size"
                                              : "rename");
            }
            j.wrongName = *f.wrongName;
            j.wrongSize = *f.wrongSize;
            const auto rename = RenameOfCode(*f.rename);
            if (!rename) {
                why = "unknown rename \"" + *f.rename + "\"";
                return false;
            }
            r.rename = *rename;
            // The writer leaves out an empty rename error, so an absent one becomes an empty text
            // again.
            r.renameError = Reason::FromReport(f.renameError.value_or(std::string()));
        }
        return true;
    }

    ShardRecords& out_;
    // The open objects and arrays that matter, outermost first. It is at most four deep: Report,
    // Files, File, Failure. An empty one means outside the report.
    std::vector<Place> places_;
    std::vector<MemberSet> given_;  // for each place: the members its object gave
    int skipping_ = 0;              // depth within a value no reader needs
    // The last key met outside skipped values. It is not restored when an object closes, so it
    // says nothing about an array's elements; Open and Value go by the place alone within "files".
    Member member_ = Member::Other;
    std::string error_;      // the JSON is broken, or a field of the wrong type
    std::string fileError_;  // the first entry that does not tell a file's fate
    FileFields file_;
    // Kept between files for its storage; Record fills it and packs it, and nothing reads it
    // afterwards.
    ReportedEntry entry_;
    std::uint64_t files_ = 0;
    int reportMembers_ = 0;
    bool sawFiles_ = false;
    bool sawShard_ = false;
    std::optional<bool> dryRun_, stopped_;
    // Nothing in a report written before reports said their format: those
    // are read as the first format, which they are.
    std::optional<std::int64_t> format_;
    // Signed, so that a negative index is read as a number and gets the message about K/N from
    // Finish, not one about its range.
    std::optional<int> index_, count_;
    std::optional<std::uint64_t> listSize_;
    std::optional<std::string> fingerprint_;
};

}  // namespace

namespace {

// Shared by the readers of whole reports and of parts. A whole report and a Tail end in Finish,
// which gives the reason for a refusal. A Head or Middle is only checked for whether the next part
// can go on from it, and yields nothing if not.
std::optional<ShardRecords> ReadWith(JsonStreamReader& reader, std::string name, std::string& error,
                                     std::uint64_t reportBytes,
                                     JsonStreamReader::Part part = JsonStreamReader::Part::Whole) {
    using Part = JsonStreamReader::Part;
    ShardRecords report;
    report.name = std::move(name);
    // A record is well under half its entry's JSON; pages reserved and never
    // written take no memory.
    report.records.reserve(static_cast<std::size_t>(reportBytes / 2));
    ShardReportEvents events(report);
    // These parts start after the "files" bracket, so the places that the text before them would
    // have opened are set by hand before the first event.
    if (part == Part::Middle || part == Part::Tail) {
        events.BeginWithinFiles();
    }
    std::string notJson;
    if (!reader.Read(events, notJson, part)) {
        // A failed read also cuts the text short. It is asked first, so that the message names the
        // system's error and not the broken JSON that follows from it.
        if (reader.ReadError() != 0) {
            error = std::string("cannot read: ") + std::strerror(reader.ReadError());
            return std::nullopt;
        }
        // Empty when it was an event that refused the text. The events object then holds the
        // better message already, and it must not be overwritten.
        if (!notJson.empty()) {
            events.NotJson(notJson);
        }
        // A whole report or a Tail goes on to Finish even after a fault, since a format that this
        // version does not read outranks any other reason.
        if (part == Part::Head || part == Part::Middle) {
            return std::nullopt;
        }
    }
    if (part == Part::Head || part == Part::Middle) {
        // Whatever else the report says must stand in its last part, after
        // "files", for that part to tell it; only the format comes before.
        const int before = part == Part::Head ? 1 + (events.SawFormat() ? 1 : 0) : 0;
        // A Head must have met "files" and perhaps "format": 2 members when both are there, 1
        // without a format. A Middle must have met none, as the places set for it are not counted.
        // Any other member, say "dry_run" before "files", would be unknown to the Tail, so the
        // part is refused.
        if (!events.Sound() || !events.FormatRead() || !events.WithinFiles() ||
            events.ReportMembers() != before) {
            return std::nullopt;
        }
        // Holds only entries and their count. The shard, dry run and stopped fields keep their
        // defaults, because Finish, which sets them, runs for the part that has the end of the
        // report.
        return report;
    }
    if (!events.Finish(error)) {
        return std::nullopt;
    }
    return report;
}

}  // namespace

std::optional<ShardRecords> ReadShardReport(std::istream& in, std::string name, std::string& error,
                                            std::uint64_t reportBytes) {
    JsonStreamReader reader(in);
    return ReadWith(reader, std::move(name), error, reportBytes);
}

std::optional<ShardRecords> ReadShardReport(std::string_view text, std::string name,
                                            std::string& error) {
    // The reader is given a view, so the caller's text has to stay in place until this call
    // returns.
    JsonStreamReader reader(text);
    return ReadWith(reader, std::move(name), error, text.size());
}

std::optional<ShardRecords> ReadShardReportPart(std::istream& in, std::uint64_t bytes,
                                                JsonStreamReader::Part part) {
    // Small blocks: many parts are read at once.
    JsonStreamReader reader(in, std::size_t{64} << 10);
    // The reason stays here and the caller learns only that the part gave nothing. Entries are
    // numbered from the start of the part, so a message would name the wrong entry of the whole
    // report for any part but the first.
    std::string error;
    return ReadWith(reader, {}, error, bytes, part);
}

}  // namespace datacheck::report
