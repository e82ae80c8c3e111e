// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/commands/Command.h"

namespace datacheck::cli {

// The command the options ask for. Every command is registered here, in the
// order they are asked: --merge before --undo (which it refuses), --undo
// before --shard (which then only names the journal), the plain run last.
const Command& ChooseCommand(const CliOptions& options);

}  // namespace datacheck::cli
