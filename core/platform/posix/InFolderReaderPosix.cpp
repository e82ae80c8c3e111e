// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/platform/InFolderReader.h"
#include "core/platform/posix/HeldFolders.h"
#include "core/platform/posix/PosixFileSystem.h"

namespace datacheck {
namespace {

// Examine passes Hold's result on in ExaminedFile unchanged, so both constants must be the same
// value.
static_assert(ExaminedFile::kNoFolder == HeldFolders::kNone);

// errno of a statx, or 0.
int Statx(int folder, const char* name, int flags, struct statx& st) {
    // Only the type is asked for; statx fills in the device numbers whatever the mask, and Examine
    // relies on that.
    return ::statx(folder, name, flags | AT_STATX_SYNC_AS_STAT, STATX_TYPE, &st) == 0 ? 0 : errno;
}

class PosixInFolderReader final : public InFolderReader {
public:
    explicit PosixInFolderReader(std::size_t folders) : folders_(folders) {}

    // Finds and opens a file in one go. A folder named in the result stays held, also when no
    // regular file was found, until the caller passes it to Release.
    ExaminedFile Examine(const std::string& path) override {
        ExaminedFile found;
        std::size_t nameAt = 0;
        // On a share every folder opened would be one more round trip to the
        // server, and its confirmation another: there the whole path is walked.
        found.folder = lastLocal_ ? folders_.Hold(path, nameAt) : HeldFolders::kNone;
        // Hold may have set nameAt although it could not open the folder; the whole path must then
        // be used from its start.
        if (found.folder == HeldFolders::kNone) {
            nameAt = 0;
        }
        const int folder =
            found.folder == HeldFolders::kNone ? AT_FDCWD : folders_.Descriptor(found.folder);
        const char* name = path.c_str() + nameAt;
        struct statx st {};
        // Without AT_SYMLINK_NOFOLLOW a link is judged as the file it leads to.
        const int error = Statx(folder, name, 0, st);
        found.existence = ExistenceOf(error, st.stx_mode);
        if (found.existence.regularFile) {
            // A file system without a block device of its own (a share, FUSE).
            lastLocal_ = st.stx_dev_major != 0;
            try {
                found.open = OpenForReadingAt(folder, name);
            } catch (...) {
                // The caller never gets `found` when this throws, so the hold has to be given back
                // here.
                if (found.folder != HeldFolders::kNone) {
                    folders_.Release(found.folder);
                }
                throw;
            }
        }
        return found;
    }

    std::optional<bool> Taken(const std::string& path, std::size_t folder) override {
        // A path outside `folder` gives 0 and is looked up whole.
        const std::size_t nameAt = folder == HeldFolders::kNone ? 0 : folders_.NameIn(folder, path);
        struct statx st {};
        // The link itself is examined, so a dangling link also counts as taken.
        const int error = Statx(nameAt > 0 ? folders_.Descriptor(folder) : AT_FDCWD,
                                path.c_str() + nameAt, AT_SYMLINK_NOFOLLOW, st);
        if (error == 0) {
            return true;
        }
        if (error == ENOENT || error == ENOTDIR) {
            return false;
        }
        // Other errors, such as EACCES, do not tell whether the name is taken.
        return std::nullopt;
    }

    void NextHandOver() override { folders_.NextHandOver(); }
    bool Confirm(std::size_t folder) override { return folders_.Confirm(folder); }
    void Release(std::size_t folder) override { folders_.Release(folder); }
    void LetGo() override { folders_.LetGo(); }

private:
    HeldFolders folders_;
    // Starts false, so paths are walked whole until a regular file is found on a device with a
    // non-zero major number; each later regular file decides anew.
    bool lastLocal_ = false;
};

}  // namespace

std::unique_ptr<InFolderReader> MakeInFolderReader(std::size_t folders) {
    return std::make_unique<PosixInFolderReader>(folders);
}

}  // namespace datacheck
