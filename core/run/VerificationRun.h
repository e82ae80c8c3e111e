// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/platform/FileSystem.h"
#include "core/rule/VerifyDataFile.h"
#include "core/run/FileChecker.h"
#include "core/run/FileList.h"
#include "core/run/ReaderCount.h"
#include "core/run/ReaderKind.h"
#include "core/run/RunHost.h"
#include "core/run/RunObserver.h"

namespace datacheck {

struct RunResult {
    bool ranAddCommand = false;  // the list was empty
    int failed = 0;
    int missing = 0;
    bool stopped = false;      // the host asked to stop, or memory ran out
    bool outOfMemory = false;  // stopped because an allocation failed
    int notReached = 0;        // entries left as they were because of that
};

// The Start command: verifies every entry of the list on `fs`. The files are
// read ahead on `readers` worker threads in the order the list holds them now
// (see ReadAheadChecker); the list itself is read and written on the calling
// thread only. On an empty list the Add command runs instead. Automatic takes
// the reader DATACHECK_READER names, if any.
RunResult RunVerification(FileList& list, RunHost& host, FileSystem& fs, VerifyOptions options = {},
                          RunObserver* observer = nullptr, int readers = kDefaultReaders,
                          ReaderKind kind = ReaderKind::Automatic);

// The run's steps with a given way of looking at paths. Walks the list from the
// top: each entry gets the missing status at the start of its turn, then
// passed, missing or failed. Failed entries are exchanged up to the top in the
// order met, and the host hears how many failed when any did. On an empty
// list the Add command runs instead. A failed allocation ends the run like a
// stop request before the entry at hand, which keeps its status. Other errors
// are not caught: an exception leaves the entry being examined missing and the
// host without a summary.
RunResult WalkFileList(FileList& list, RunHost& host, FileChecker& checker,
                       RunObserver* observer = nullptr);

}  // namespace datacheck
