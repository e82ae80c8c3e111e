// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace datacheck {

// Why a journal is not used although it could be opened: its lines say which
// files an undo moves where, so only lines no other user could have written
// are taken, for writing as for undo.
enum class JournalDistrust {
    None,
    OwnedByAnother,  // another user owns it (also when root opens a user's journal)
    WritableByAll,   // every user may write it
};

}  // namespace datacheck
