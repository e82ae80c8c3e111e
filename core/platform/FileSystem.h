// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/ByteSource.h"
#include "core/platform/Reason.h"

namespace datacheck {

// Which file an open file is, whatever name reached it. A file system hands a
// deleted file's number to the next file created, so the number alone would
// take a newcomer for the file: its birth time and size tell them apart.
struct FileIdentity {
    std::uint64_t device = 0;  // the volume; 0 where not known
    std::uint64_t file = 0;
    std::uint64_t fileHigh = 0;  // the upper half of a 128-bit file ID (Windows, ReFS)
    std::int64_t size = -1;      // bytes; -1 where not known
    std::int64_t birth = 0;      // creation time in the platform's units; 0 where not known

    // Size and birth time count only where both sides know them, so that an
    // identity written down by an older version still matches. So does the
    // device: Windows gives a volume serial number of 0 when the volume could
    // not be asked at that moment, and the same file must still be the same.
    bool operator==(const FileIdentity& other) const {
        return (device == 0 || other.device == 0 || device == other.device) && file == other.file &&
               fileHigh == other.fileHigh && (size < 0 || other.size < 0 || size == other.size) &&
               (birth == 0 || other.birth == 0 || birth == other.birth);
    }
};

// Which file a path names, or why that could not be found out.
struct IdentityLookup {
    std::optional<FileIdentity> identity;
    Reason error;  // empty when nothing is there (or the file is known)
};

// A file opened for reading: its length taken once at opening, and its bytes.
class OpenFile : public ByteSource {
public:
    virtual std::int64_t Size() const = 0;
    // Nothing where the platform does not tell it without further calls.
    virtual std::optional<FileIdentity> Identity() const { return std::nullopt; }
};

// What the existence test found at a path.
struct Existence {
    bool regularFile = false;
    // Empty when there is a regular file or nothing at all. Otherwise what
    // stands there instead (a folder), or why the path could not be examined
    // (the system's error: access denied, a name too long, an I/O error).
    Reason reason;
    // The system lacked a resource of its own (descriptors, memory), not a
    // fault of this path: asking again later may succeed.
    bool resourceShort = false;
};

// What an open gives: the file, or nothing and why.
struct OpenResult {
    std::unique_ptr<OpenFile> file;
    Reason error;                // why, when not opened
    bool resourceShort = false;  // as for Existence: the system's shortage, not the file's
};

// One name in a folder, and what a walk of the folder makes of it.
struct FolderEntry {
    enum class Kind {
        File,    // a regular file, or a link that does not lead to a folder
        Folder,  // a folder itself, not a link to one (nor a reparse point)
        Other,   // a link to a folder, a FIFO, a socket, a device
    };
    std::string name;
    Kind kind = Kind::Other;
};

// What reading a folder found: its entries in the order the system gave them.
struct FolderReading {
    bool folder = false;  // the path names a folder
    std::vector<FolderEntry> entries;
    // Why the folder could not be read; empty when it was read, or when the
    // path names no folder.
    Reason error;
};

struct RenameResult {
    enum class Kind { Renamed, TargetExists, Failed };
    Kind kind = Kind::Failed;
    Reason error;  // why, when not renamed
};

// The few file-system operations verification needs. Paths are UTF-8. Calls
// may come from several threads at once (a run that reads ahead).
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Yes only for an existing regular file (links followed): not for a folder,
    // FIFO, socket or device.
    virtual bool IsRegularFile(const std::string& path) = 0;

    // The same test, with the reason when the answer is no for another cause
    // than that nothing is there.
    virtual Existence Examine(const std::string& path) { return {IsRegularFile(path), {}}; }

    // Opens a regular file for reading without ever blocking; no file, with the
    // reason, when it cannot be opened or is no regular file.
    virtual OpenResult OpenForReading(const std::string& path) = 0;

    // Renames in one step and never replaces an existing file, also when another
    // program creates the target meanwhile.
    virtual RenameResult RenameNoReplace(const std::string& from, const std::string& to) = 0;

    // Which file the path names now (links followed); nothing when it names
    // none, or where the platform cannot tell.
    virtual std::optional<FileIdentity> IdentityAt(const std::string& path) {
        static_cast<void>(path);
        return std::nullopt;
    }

    // The same, with the system's error when the path could not be examined
    // (access denied, a name too long) rather than naming nothing.
    virtual IdentityLookup LookUpIdentity(const std::string& path) {
        return {IdentityAt(path), {}};
    }

    // Finishes a rename of this program that was stopped between giving the
    // file its new name `to` (a second name) and removing the old one `from`:
    // removes `from` while both name the one file. Only for a name pair the
    // rename journal holds: a second name the user made is not to be touched.
    virtual RenameResult FinishStoppedRename(const std::string& from, const std::string& to) {
        static_cast<void>(from);
        static_cast<void>(to);
        return {RenameResult::Kind::Failed, ReasonKind::NotSupported};
    }

    // Removes `name`, a name this program's rename fallback moved a name
    // aside to, while it and `other` name the one file; the reason when it
    // did not. Only for a private name the rename journal tells.
    virtual Reason RemoveSecondName(const std::string& name, const std::string& other) {
        static_cast<void>(name);
        static_cast<void>(other);
        return ReasonKind::NotSupported;
    }

    virtual char FolderSeparator() const = 0;

    // The names in the folder at `path`. When `followLink`, a path that is a
    // link to a folder is read as that folder (a folder the user named);
    // otherwise it names no folder here. Nothing is a folder where the file
    // system cannot list one.
    virtual FolderReading ReadFolder(const std::string& path, bool followLink) {
        static_cast<void>(path);
        static_cast<void>(followLink);
        return {};
    }

    // The folder `folder` held open for renames inside it: a file system that
    // reaches only the entries of that folder, by paths that are `folder`,
    // the separator and a plain name (IsPlainName), and refuses any other
    // path (NameNotPlain). The folder's own path is taken as a run reached
    // it, links in it followed; no link inside it is, and everything is done
    // in the folder as it was opened, whatever its path names meanwhile.
    // Nothing, with the reason in `error` (empty when nothing is there), when
    // the folder cannot be opened. Here: a view through this file system's
    // own calls, which only tests the names.
    virtual std::unique_ptr<FileSystem> OpenFolder(const std::string& folder, Reason& error);

    // The path under which the platform's own calls find what `path` names
    // here now, for readers that bypass these calls; empty when it names
    // nothing. Nothing when this is not a view of the platform's file system.
    virtual std::optional<std::string> NativePath(const std::string& path) {
        static_cast<void>(path);
        return std::nullopt;
    }

    // A file system whose rename looks at its target first (an overlay that
    // renames nothing) lets readers make that look-up ahead, off the thread
    // that renames: whether anything stands at `to` now. Nothing where a
    // rename looks nothing up beforehand.
    virtual std::optional<bool> LookUpTarget(const std::string& to) {
        static_cast<void>(to);
        return std::nullopt;
    }

    // The platform's own path whose lstat answers LookUpTarget, for readers
    // that bypass these calls; nothing where no look-up is wanted.
    virtual std::optional<std::string> NativeTargetPath(const std::string& to) {
        static_cast<void>(to);
        return std::nullopt;
    }

    // RenameNoReplace, given what LookUpTarget found earlier. The file system
    // uses that answer only for what nothing of its own has changed since.
    virtual RenameResult RenameNoReplaceLookedUp(const std::string& from, const std::string& to,
                                                 std::optional<bool> takenAhead) {
        static_cast<void>(takenAhead);
        return RenameNoReplace(from, to);
    }

    // RenameNoReplaceLookedUp, where a fallback that moves a name aside for
    // a moment takes `privateName` (a plain name in the folder, empty for
    // one of its own) while nothing stands there: an undo can then find
    // what a run killed at that moment left.
    virtual RenameResult RenameNoReplaceNamingAside(const std::string& from, const std::string& to,
                                                    std::optional<bool> takenAhead,
                                                    const std::string& privateName) {
        static_cast<void>(privateName);
        return RenameNoReplaceLookedUp(from, to, takenAhead);
    }

    // A key under which two paths compare equal exactly when they name the
    // same entry here, where the names alone tell (an overlay whose renames
    // change nothing on the disk). Nothing where another name may reach a
    // renamed file (links, letter case, short names): after a rename, what
    // any path names there can only be told by looking again.
    virtual std::optional<std::string> ExactNameKey(const std::string& path) const {
        static_cast<void>(path);
        return std::nullopt;
    }
};

// The file system of the platform the program runs on.
FileSystem& NativeFileSystem();

}  // namespace datacheck
