// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "cli/app/ExitStatus.h"
#include "cli/commands/CommandContext.h"
#include "cli/options/CliOptions.h"

namespace datacheck::cli {

// One thing the command line does. The parsed options choose one command
// (ChooseCommand), which says what it needs of them before it runs.
class Command {
public:
    virtual ~Command() = default;

    // The option that asks for it, as the messages name it ("--undo").
    virtual std::string_view Name() const = 0;
    // Whether these options ask for it.
    virtual bool Chosen(const CliOptions& options) const = 0;
    // Whether it needs the journal resolved before it runs, into the context.
    virtual bool NeedsJournal(const CliOptions& options) const = 0;
    // The usage error for options it does not take, given the journal found;
    // empty when it can run.
    virtual std::string Refusal(const CliOptions& options,
                                const std::optional<std::string>& journal) const = 0;
    virtual ExitStatus Run(const CliOptions& options, const CommandContext& context) const = 0;
};

}  // namespace datacheck::cli
