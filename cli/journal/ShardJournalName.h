// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "core/run/ShardAssignment.h"

namespace datacheck::cli {

// --journal FILE with every "%K" replaced by the shard's number, so that the
// shards of one array job each write (and undo from) a journal of their own.
// Without --shard the name stays as it is.
inline std::string ShardJournalName(std::string name, const std::optional<ShardSpec>& shard) {
    if (!shard) {
        return name;
    }
    const std::string number = std::to_string(shard->index);
    for (auto at = name.find("%K"); at != std::string::npos; at = name.find("%K", at)) {
        name.replace(at, 2, number);
        at += number.size();
    }
    return name;
}

}  // namespace datacheck::cli
