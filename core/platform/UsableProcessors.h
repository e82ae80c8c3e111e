// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace datacheck {

// The processors this process may keep busy at once: those its affinity
// allows (taskset, a batch scheduler's task, the process affinity on Windows),
// fewer where a CPU quota of its control group is set (a container given two
// of a node's processors), rounded up. Threads that share processor work are
// sized from this rather than from every processor of the machine. At least 1.
unsigned UsableProcessors();

}  // namespace datacheck
