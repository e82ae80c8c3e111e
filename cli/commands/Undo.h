// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/commands/Command.h"

namespace datacheck::cli {

// `--undo [RUN]`: puts back the names the last run (or run RUN) of the
// journal gave, and reports each file the way a run's report shows paths.
class Undo final : public Command {
public:
    std::string_view Name() const override;
    bool Chosen(const CliOptions& options) const override;
    bool NeedsJournal(const CliOptions& options) const override;
    std::string Refusal(const CliOptions& options,
                        const std::optional<std::string>& journal) const override;
    ExitStatus Run(const CliOptions& options, const CommandContext& context) const override;
};

}  // namespace datacheck::cli
