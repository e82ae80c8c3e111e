// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/FileSystem.h"

namespace datacheck {

// One file examined by a ring: the existence test, then, for a regular file,
// the open. `file` is open during the call that hands it over, and only then.
//
// During that call the caller may name another path in `lookUp`: once the file
// is closed, the ring tests whether anything at all stands there (links not
// followed) and hands the file over once more, with `lookedUp` set.
struct RingFile {
    std::size_t index = 0;  // the caller's number for it
    Existence existence;
    bool opened = false;
    Reason openError;  // when a regular file could not be opened
    bool openResourceShort = false;
    OpenFile* file = nullptr;
    std::string lookUp;
    bool lookedUp = false;
    // What the ring found is no answer for the path: the folder it was found
    // in is no longer the one the path names. The file is to be looked at
    // again by its path.
    bool readAgain = false;
    // Whether something stands at `lookUp`; nothing when the test failed for
    // another cause than that nothing is there.
    std::optional<bool> taken;
};

// Examines and opens many files at once from one thread, the checks being
// those of FileSystem::Examine and FileSystem::OpenForReading in that order:
// a path is opened only once the existence test found a regular file there
// (opening first would release a FIFO's waiting writer, or run a device's
// driver). Where the platform has no such means, there is no ring.
class FileRing {
public:
    virtual ~FileRing() = default;
    // How many more files may be added now.
    virtual std::size_t Room() const = 0;
    // Files added and not yet done with (their descriptors not yet closed).
    virtual std::size_t Busy() const = 0;
    // Starts on the file at `path` (the platform's own path). Throws
    // std::bad_alloc, having started nothing, when the path cannot be copied.
    virtual void Add(std::size_t index, const std::string& path) = 0;
    // Waits until something is done, unless nothing is busy, and calls `done`
    // for each file examined by now, and for each look-up made. Answers how
    // many files the ring is done with altogether (closed), handed over in
    // this call or before.
    virtual std::size_t Collect(const std::function<void(RingFile&)>& done) = 0;
};

// A ring for `files` files at once; nothing where none can be set up (no
// io_uring, refused by the system's policy, a kernel without the operations).
std::unique_ptr<FileRing> MakeFileRing(std::size_t files);

}  // namespace datacheck
