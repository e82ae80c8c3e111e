// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/rule/VerifyDataFile.h"

namespace datacheck {

// Told about each entry right after its file was verified, before it moves.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void Verified(int index, FileReport report) = 0;
    // Told when entry `index` of `count` begins its turn, before its path is
    // looked at; for showing how far a long run is.
    virtual void TurnBegins(int index, int count) {
        static_cast<void>(index);
        static_cast<void>(count);
    }
    // An entry found missing, with the checker's reason (often none).
    virtual void Missing(int index, const Reason& reason) {
        static_cast<void>(index);
        static_cast<void>(reason);
    }
};

}  // namespace datacheck
