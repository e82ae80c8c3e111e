// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReasonText.h"

#include <cstring>

#ifdef _WIN32
#include "core/platform/windows/SystemMessage.h"
#endif

namespace datacheck {

// Maps a reason's kind to the words shown to the user. Most kinds have a fixed phrase; a few draw
// on the reason's other fields: the system's message for its code, a text held in detail, or the
// words of an underlying cause, found by calling the function again. The fixed phrases have no
// final stop or newline, so that a caller can put them after a colon or join more to them.
std::string ReasonText(const Reason& reason) {
    // No default: a kind added without words here is a compile error
    // (-Werror=switch, set for this library).
    switch (reason.kind) {
        case ReasonKind::None:
            return {};
        case ReasonKind::Folder:
            return "a folder";
        case ReasonKind::NotRegularFile:
            return "not a regular file";
        // The journal kinds from here to JournalIsPipeOrDevice begin with the words of
        // NotRegularFile and add what was found instead; the last leaves open which of the two it
        // was.
        case ReasonKind::JournalIsFifo:
            return "not a regular file but a FIFO";
        case ReasonKind::JournalIsFolder:
            return "not a regular file but a folder";
        case ReasonKind::JournalIsSocket:
            return "not a regular file but a socket";
        case ReasonKind::JournalIsDevice:
            return "not a regular file but a device";
        case ReasonKind::JournalIsPipeOrDevice:
            return "not a regular file but a pipe or device";
        case ReasonKind::ReplacedAfterRead:
            return "the file was replaced after it was read";
        case ReasonKind::ReplacedWhileRenamed:
            return "the file was replaced while it was being renamed";
        case ReasonKind::NotGivenOldNameBack:
            return "a file that replaced it during the rename took the new name and could not be "
                   "given its old name back";
        case ReasonKind::NewNameInAnotherFolder:
            return "the new name lies in another folder";
        case ReasonKind::PathNotUtf8:
            return "the path is not valid UTF-8";
        case ReasonKind::JournalNamesNoFile:
            return "the journal does not say which file was renamed";
        case ReasonKind::NoSafeRename:
            return "the file system has neither a rename that refuses to replace nor hard links; "
                   "a rename there could replace a file created meanwhile";
        case ReasonKind::MovedAside:
            // detail has to name where the file was moved, or the sentence ends without the place.
            return "renamed, but a file put at the old name meanwhile had to be moved aside to " +
                   reason.detail;
        case ReasonKind::JournalShortened:
            return "the journal became shorter while it was read";
        case ReasonKind::DiskFull:
            return "the disk is full";
        case ReasonKind::NoFileAtNewName:
            return "no file bears the new name";
        case ReasonKind::AnotherFileAtNewName:
            return "another file bears the new name now";
        case ReasonKind::NotSupported:
            return "not supported";
        case ReasonKind::JournalNotWritten:
            // The cause is put into words by this same function: if Cause() gives a DiskFull
            // reason, the result is "the rename journal cannot be written: the disk is full".
            return "the rename journal cannot be written: " + ReasonText(reason.Cause());
        case ReasonKind::NewNameNotExamined:
            return "the new name cannot be examined: " + ReasonText(reason.Cause());
        case ReasonKind::PosixError:
            // The number gets the words of the system running now. Error numbers differ between
            // systems, so one recorded elsewhere may read otherwise.
            return std::strerror(static_cast<int>(reason.code));
        case ReasonKind::WindowsError:
#ifdef _WIN32
            return SystemMessage(reason.code);
#else
            // Only read back from elsewhere: the words SystemMessage gives a
            // code it has no message for.
            return "Windows error " + std::to_string(reason.code);
#endif
        case ReasonKind::Reported:
            return reason.detail;
        case ReasonKind::NameNotPlain:
            return "the name is not a plain name within its folder";
        case ReasonKind::JournalIsLink:
            return "not a regular file but a symbolic link";
        case ReasonKind::JournalOwnedByAnother:
            // The advice names the --journal option, here and in the next case, so both texts must
            // follow a change of that option.
            return "it belongs to another user, who could have written renames into it for an "
                   "undo to make; to use it on purpose, copy it to a file of your own and name "
                   "that with --journal";
        case ReasonKind::JournalWritableByAll:
            return "every user may write it, so anyone could have written renames into it for an "
                   "undo to make; to use it on purpose, take that right away (chmod o-w) or copy "
                   "it to a file of your own and name that with --journal";
    }
    // Without this return, a value outside the enumeration would run off the end of the function,
    // which is undefined.
    return {};  // not a kind at all: no words
}

}  // namespace datacheck
