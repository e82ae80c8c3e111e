// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/run/EntryStatus.h"

namespace datacheck {

// The ordered entries a verification run walks: a caption (the file's path,
// UTF-8) and a status per position. The window binds it to its list view.
class FileList {
public:
    virtual ~FileList() = default;

    virtual int Count() const = 0;
    virtual std::string Caption(int index) const = 0;
    // The length of Caption(index), for lists that can tell it without a copy.
    virtual std::size_t CaptionSize(int index) const { return Caption(index).size(); }
    // Caption(index) to be read at once: the list's own text where it holds
    // one, otherwise a copy in `storage`, whose memory serves the next call.
    virtual std::string_view CaptionView(int index, std::string& storage) const {
        storage = Caption(index);
        return storage;
    }
    // Whether the views CaptionView gives stay valid and unchanged as long as
    // the list lives, whatever is set or exchanged, so that a run's readers
    // may read them from their threads instead of copying every path.
    virtual bool CaptionViewsStay() const { return false; }
    virtual void SetCaption(int index, const std::string& caption) = 0;
    virtual EntryStatus Status(int index) const = 0;
    virtual void SetStatus(int index, EntryStatus status) = 0;

    // Swaps caption and status between two positions. Whatever else belongs to
    // a position (selection, focus) stays where it is.
    virtual void Exchange(int a, int b);
};

}  // namespace datacheck
