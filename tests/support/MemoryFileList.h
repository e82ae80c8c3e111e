// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/run/FileList.h"

namespace datacheck::test {

// A file list held in two vectors; entries start with no status.
class MemoryFileList final : public FileList {
public:
    // The size is read from the member because the parameter has been moved from. This needs
    // `captions_` declared before `statuses_`, as members are initialized in declaration order.
    explicit MemoryFileList(std::vector<std::string> captions)
        : captions_(std::move(captions)), statuses_(captions_.size(), EntryStatus::None) {}

    int Count() const override { return static_cast<int>(captions_.size()); }
    // at() throws std::out_of_range for an index past the end, and for a negative one, which
    // converts to a huge unsigned value.
    std::string Caption(int index) const override { return captions_.at(index); }
    void SetCaption(int index, const std::string& caption) override {
        captions_.at(index) = caption;
    }
    EntryStatus Status(int index) const override { return statuses_.at(index); }
    void SetStatus(int index, EntryStatus status) override { statuses_.at(index) = status; }

    // Both vectors grow together, since one index names the same entry in each and Rows() reads
    // them in step.
    void Append(std::string caption) {
        captions_.push_back(std::move(caption));
        statuses_.push_back(EntryStatus::None);
    }

    // A live view: later changes show through this reference, while Rows() returns a copy that
    // stays as it was.
    const std::vector<std::string>& Captions() const { return captions_; }
    const std::vector<EntryStatus>& Statuses() const { return statuses_; }
    // Caption and status of each entry, top to bottom.
    std::vector<std::pair<std::string, EntryStatus>> Rows() const {
        std::vector<std::pair<std::string, EntryStatus>> rows;
        for (std::size_t i = 0; i < captions_.size(); ++i) {
            rows.emplace_back(captions_[i], statuses_[i]);
        }
        return rows;
    }

private:
    std::vector<std::string> captions_;
    std::vector<EntryStatus> statuses_;
};

}  // namespace datacheck::test
