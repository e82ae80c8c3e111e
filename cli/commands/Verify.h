// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/commands/Command.h"

namespace datacheck::cli {

// The plain run, `[--dry-run] [PATH]... [--list FILE]...`: verifies every listed
// entry, renames wrong files (in a dry run only tells what it would rename) and
// reports in text or JSON.
class Verify final : public Command {
public:
    std::string_view Name() const override;
    bool Chosen(const CliOptions& options) const override;
    bool NeedsJournal(const CliOptions& options) const override;
    std::string Refusal(const CliOptions& options,
                        const std::optional<std::string>& journal) const override;
    ExitStatus Run(const CliOptions& options, const CommandContext& context) const override;
};

}  // namespace datacheck::cli
