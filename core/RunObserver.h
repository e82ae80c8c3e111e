#pragma once

#include "VerifyDataFile.h"

namespace datacheck {

// Told about each entry right after its file was verified, before it moves.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void Verified(int index, FileReport report) = 0;
};

}  // namespace datacheck
