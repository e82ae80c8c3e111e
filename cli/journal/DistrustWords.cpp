// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/journal/DistrustWords.h"

namespace datacheck::cli {

// Turns the ground for distrusting a journal into the end of an error message, giving both the
// cause and the way to use the file on purpose; with no ground the text is empty.
std::string DistrustWords(JournalDistrust distrust) {
    switch (distrust) {
        case JournalDistrust::OwnedByAnother:
            return "it belongs to another user, who could have written renames into it for an "
                   "undo to make; to use it on purpose, copy it to a file of your own and name "
                   "that with --journal";
        case JournalDistrust::WritableByAll:
            return "every user may write it, so anyone could have written renames into it for an "
                   "undo to make; to use it on purpose, take that right away (chmod o-w) or copy "
                   "it to a file of your own and name that with --journal";
        case JournalDistrust::None:
            // Leads to the empty return, as does a value outside the cases above.
            break;
    }
    return {};
}

}  // namespace datacheck::cli
