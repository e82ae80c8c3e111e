// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "core/platform/FileSystem.h"
#include "core/rule/VerifyDataFile.h"
#include "core/run/RunHost.h"
#include "core/run/RunObserver.h"
#include "core/run/VerificationRun.h"

class FileListModel;
class RunProgress;

// The window's binding of the core's run: RunVerification goes on a thread of
// its own, reading the list's captions in place, so that no file it reads,
// journal line it writes or rename it makes holds up the window. Each change it makes
// to its list (status, caption, exchange), each failed file's note and the
// caption's summary reach `items`, `progress` and `host` on the window's
// thread, in the order made, and so does what the run found of each entry
// (`records`, told on the window's thread); the list view repaints them as they come. The
// entries must stay as they are until the run returns: the window refuses the
// commands that would edit them.
//
// Returns once the run has ended and every change has been applied; the
// window's events are taken meanwhile (Esc and a close reach `host`'s stop
// request). An exception of the run is thrown here, after the changes before
// it were applied. Where no thread can be started, the run goes on the
// window's thread instead.
// At most this many of the run's changes wait for the window to take them,
// besides those the window took and is applying.
inline constexpr std::size_t kRunChangesWaiting = std::size_t{1} << 14;

datacheck::RunResult RunInBackground(FileListModel& items, datacheck::RunHost& host,
                                     datacheck::FileSystem& fs, datacheck::VerifyOptions options,
                                     RunProgress& progress, datacheck::RunObserver& records);
