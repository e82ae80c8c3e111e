// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal/JournalWriter.h"

#include "core/rename/PrivateName.h"

namespace datacheck {
namespace {

bool IsSeparator(char c, char separator) {
    return c == separator || (separator == '\\' && c == '/');
}

bool IsAbsolute(const std::string& path, char separator) {
    if (separator != '\\') {
        return !path.empty() && path[0] == '/';
    }
    // "\\server\share", "\\?\C:\", "\folder" and "C:\folder"; only names
    // without any root are taken from the working folder.
    return (!path.empty() && IsSeparator(path[0], separator)) ||
           (path.size() >= 2 && path[1] == ':');
}

}  // namespace

std::pair<std::string, std::string> SplitFolder(const std::string& path, char separator) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1], separator)) {
            return {path.substr(0, i - 1), path.substr(i)};
        }
    }
    return {std::string(), path};
}

JournalWriter::JournalWriter(LineSink& sink, std::string run, std::string workingFolder,
                             char separator, Clock clock)
    : sink_(sink),
      run_(std::move(run)),
      workingFolder_(std::move(workingFolder)),
      separator_(separator),
      clock_(std::move(clock)) {}

bool JournalWriter::Begin(Reason& error) {
    JournalRecord record;
    record.kind = JournalRecord::Kind::Start;
    record.time = JournalTime(clock_());
    record.run = run_;
    record.folder = workingFolder_;
    record.undoes = undoes_;
    return sink_.AppendLine(EncodeJournalRecord(record), error);
}

bool JournalWriter::BeforeRename(const std::string& from, const std::string& to,
                                 const std::optional<FileIdentity>& identity, Reason& error) {
    std::string absoluteFrom = from;
    if (!IsAbsolute(from, separator_)) {
        absoluteFrom = workingFolder_;
        if (absoluteFrom.empty() || !IsSeparator(absoluteFrom.back(), separator_)) {
            absoluteFrom += separator_;
        }
        absoluteFrom += from;
    }
    JournalRecord record;
    record.kind = JournalRecord::Kind::Intent;
    record.time = JournalTime(clock_());
    record.run = run_;
    record.n = ++n_;
    std::tie(record.folder, record.oldName) = SplitFolder(absoluteFrom, separator_);
    record.newName = SplitFolder(to, separator_).second;
    record.identity = identity;
    record.undoes = undoes_;
    return sink_.AppendLine(EncodeJournalRecord(record), error);
}

std::string JournalWriter::PrivateNameOfLast() const {
    return n_ == 0 ? std::string() : PrivateName(run_, n_);
}

void JournalWriter::AfterRename(bool renamed) {
    // A rename that was made needs no second line: the intent says all, and
    // the file's identity at the new name tells that it happened. One write
    // per rename keeps the journal's cost small.
    if (renamed) {
        return;
    }
    JournalRecord record;
    record.kind = JournalRecord::Kind::Outcome;
    record.time = JournalTime(clock_());
    record.run = run_;
    record.n = n_;
    record.renamed = renamed;
    Reason ignored;  // without it, the intent and the file's identity still tell
    sink_.AppendLine(EncodeJournalRecord(record), ignored);
}

}  // namespace datacheck
