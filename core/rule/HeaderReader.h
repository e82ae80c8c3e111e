// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/platform/ByteSource.h"
#include "core/rule/HeaderFields.h"

namespace datacheck {

struct HeaderRead {
    HeaderFields fields;
    bool readFailed = false;  // the source reported an error; fields may be incomplete
    Reason readError;         // the system's reason, where the source gave one
};

// Reads the five header fields the way a text-mode C stream does: each field is
// read after positioning at its byte offset, every carriage return is dropped
// wherever it stands, and the first Ctrl-Z at or after the offset ends the input.
// NameCode is a line of at most two characters (kept line feed, cut at the first
// NUL); the numbers follow the rules of "%d" in base 10. Memory stays bounded
// however far blanks or digits run, and a run of blanks is scanned only once
// even when several fields start inside it.
HeaderRead ReadHeader(ByteSource& source);

}  // namespace datacheck
