#pragma once

#include <iosfwd>
#include <string>

#include "core/platform/FileSystem.h"

namespace datacheck::cli {

// `--undo [RUN]`: puts back the names a run gave, as the journal at
// `journalPath` has them, and reports each file. Returns the exit status.
int UndoCommand(const std::string& journalPath, const std::string& selector, bool json,
                std::ostream& out, std::ostream& err, FileSystem& fs);

}  // namespace datacheck::cli
