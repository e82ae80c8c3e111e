#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/rule/ByteSource.h"

namespace datacheck {

// Which file an open file is, whatever name reached it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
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
    // stands there instead ("a folder"), or why the path could not be examined
    // (the platform's words: access denied, a name too long, an I/O error).
    std::string reason;
    // The system lacked a resource of its own (descriptors, memory), not a
    // fault of this path: asking again later may succeed.
    bool resourceShort = false;
};

// What an open gives: the file, or nothing and the platform's words.
struct OpenResult {
    std::unique_ptr<OpenFile> file;
    std::string error;           // the platform's words, when not opened
    bool resourceShort = false;  // as for Existence: the system's shortage, not the file's
};

struct RenameResult {
    enum class Kind { Renamed, TargetExists, Failed };
    Kind kind = Kind::Failed;
    std::string error;  // the platform's words, when not renamed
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

    virtual char FolderSeparator() const = 0;

    // The path under which the platform's own calls find what `path` names
    // here now, for readers that bypass these calls; empty when it names
    // nothing. Nothing when this is not a view of the platform's file system.
    virtual std::optional<std::string> NativePath(const std::string& path) {
        static_cast<void>(path);
        return std::nullopt;
    }
};

// The file system of the platform the program runs on.
FileSystem& NativeFileSystem();

}  // namespace datacheck
