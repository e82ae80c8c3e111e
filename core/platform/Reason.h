// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace datacheck {

// Why something failed: why a path is no file, why a file could not be opened
// or renamed, why a journal could not be read or written. The core says which
// reason; the words are made where they are shown (the reports in English,
// the window in Chinese), so that no edge has to recognise another's words.
enum class ReasonKind : std::uint8_t {
    None,                    // nothing went wrong
    Folder,                  // a folder stands at the path
    NotRegularFile,          // a FIFO, socket or device stands at the path
    JournalIsFifo,           // the journal's path names no regular file but ...
    JournalIsFolder,         //
    JournalIsSocket,         //
    JournalIsDevice,         //
    JournalIsPipeOrDevice,   // (Windows tells pipes and devices not apart)
    ReplacedAfterRead,       // the path names another file than the one judged
    ReplacedWhileRenamed,    // ... and the newcomer was put back
    NotGivenOldNameBack,     // ... and the newcomer could not be put back
    NewNameInAnotherFolder,  // a rename would move the file
    PathNotUtf8,             // a path the platform's wide calls cannot take
    JournalNamesNoFile,      // an undo without the file's identity
    NoSafeRename,            // neither a rename that never replaces nor hard links
    MovedAside,              // renamed, a newcomer at the old name moved to `detail`
    JournalShortened,        // the journal became shorter while it was read
    DiskFull,                // a write took nothing, and the system said nothing
    NoFileAtNewName,         // an undo found nothing at the new name
    AnotherFileAtNewName,    // an undo found another file at the new name
    NotSupported,            // the file system cannot do this
    JournalNotWritten,       // the rename journal cannot be written; `cause` says why
    NewNameNotExamined,      // an undo could not look at the new name; `cause` says why
    PosixError,              // the system's errno value in `code`
    WindowsError,            // the system's Win32 error code in `code`
    Reported,                // words read back from a report written before, in `detail`
    NameNotPlain,            // a name that would lead out of its folder (IsPlainName)
    JournalIsLink,           // the journal's path names a symbolic link, not followed
    JournalOwnedByAnother,   // another user owns the journal (also when root opens a user's)
    JournalWritableByAll,    // every user may write the journal
    kLast = JournalWritableByAll,
};

// Modelled on std::error_code: a small value, empty when nothing went wrong.
// The wrapping kinds (JournalNotWritten, NewNameNotExamined) keep the kind of
// what lies beneath in `cause`, and its code and detail as their own.
struct Reason {
    ReasonKind kind = ReasonKind::None;
    ReasonKind cause = ReasonKind::None;
    std::uint32_t code = 0;  // PosixError, WindowsError (the reason's or its cause's)
    std::string detail;      // MovedAside: the name; Reported: the words

    Reason() = default;
    Reason(ReasonKind k) : kind(k) {}  // implicit: a kind alone is a reason
    Reason(ReasonKind k, std::uint32_t c, std::string d = {})
        : kind(k), code(c), detail(std::move(d)) {}

    static Reason Posix(int errnoValue) {
        return {ReasonKind::PosixError, static_cast<std::uint32_t>(errnoValue)};
    }
    static Reason Windows(unsigned long win32Code) {
        return {ReasonKind::WindowsError, static_cast<std::uint32_t>(win32Code)};
    }
    static Reason MovedAsideTo(std::string name) {
        return {ReasonKind::MovedAside, 0, std::move(name)};
    }
    // No words, no reason: a report gives an empty text for none.
    static Reason FromReport(std::string words) {
        return words.empty() ? Reason() : Reason{ReasonKind::Reported, 0, std::move(words)};
    }
    // `kind` because of `why`; `why` is no wrapping kind itself.
    static Reason Because(ReasonKind kind, Reason why) {
        Reason r{kind, why.code, std::move(why.detail)};
        r.cause = why.kind;
        return r;
    }
    // What lies beneath a wrapping kind.
    Reason Cause() const { return {cause, code, detail}; }

    bool empty() const { return kind == ReasonKind::None; }
    explicit operator bool() const { return !empty(); }
    void clear() { *this = Reason(); }
    friend bool operator==(const Reason&, const Reason&) = default;
};

}  // namespace datacheck
