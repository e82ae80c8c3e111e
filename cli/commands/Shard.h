// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/commands/Command.h"

namespace datacheck::cli {

// `--shard K/N`: reads the whole list, verifies only the entries whose folder
// falls to shard K, and writes a report --merge can join with the other
// shards' (with --json; text otherwise).
class Shard final : public Command {
public:
    std::string_view Name() const override;
    bool Chosen(const CliOptions& options) const override;
    bool NeedsJournal(const CliOptions& options) const override;
    std::string Refusal(const CliOptions& options,
                        const std::optional<std::string>& journal) const override;
    ExitStatus Run(const CliOptions& options, const CommandContext& context) const override;
};

}  // namespace datacheck::cli
