// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "core/platform/FileSystem.h"

namespace datacheck {

// Where renames are written down before they are made, so that a run can be
// undone. A journal that cannot be written stops the rename it was asked about.
class RenameJournal {
public:
    virtual ~RenameJournal() = default;
    // Before renaming the file `identity` from `from` to `to`; false, with the
    // reason in `error`, when it could not be written down.
    virtual bool BeforeRename(const std::string& from, const std::string& to,
                              const std::optional<FileIdentity>& identity, Reason& error) = 0;
    // Whether the rename announced last was made.
    virtual void AfterRename(bool renamed) = 0;
    // The name a fallback of the rename announced last moves a name aside
    // to (PrivateName), as an undo can derive it from the journal; empty
    // where it cannot.
    virtual std::string PrivateNameOfLast() const { return {}; }
};

}  // namespace datacheck
