// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/commands/Command.h"

namespace datacheck::cli {

// `--merge REPORT...`: the shards' JSON reports of one list written as the
// report, and ended with the exit status, of one run over the whole list.
class Merge final : public Command {
public:
    std::string_view Name() const override;
    bool Chosen(const CliOptions& options) const override;
    bool NeedsJournal(const CliOptions& options) const override;
    std::string Refusal(const CliOptions& options,
                        const std::optional<std::string>& journal) const override;
    ExitStatus Run(const CliOptions& options, const CommandContext& context) const override;
};

}  // namespace datacheck::cli
