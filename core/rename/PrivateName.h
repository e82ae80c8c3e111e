// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace datacheck {

// The name a rename's fallback moves a name aside to for a moment, for the
// rename numbered `n` of run `run`: derived from the journal's own fields,
// so that an undo finds a name a run killed at that moment left behind.
std::string PrivateName(const std::string& run, std::uint64_t n);

}  // namespace datacheck
