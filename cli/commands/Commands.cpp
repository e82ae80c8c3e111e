// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands/Commands.h"

#include <array>

#include "cli/commands/Merge.h"
#include "cli/commands/Shard.h"
#include "cli/commands/Undo.h"
#include "cli/commands/Verify.h"

namespace datacheck::cli {

// Asks each command in array order and returns the first that accepts the options, or verify when
// none does. The commands are static, so the returned reference outlives the call.
const Command& ChooseCommand(const CliOptions& options) {
    static const Merge merge;
    static const Undo undo;
    static const Shard shard;
    static const Verify verify;
    static const std::array<const Command*, 4> commands{&merge, &undo, &shard, &verify};
    for (const Command* command : commands) {
        if (command->Chosen(options)) {
            return *command;
        }
    }
    return verify;
}

}  // namespace datacheck::cli
