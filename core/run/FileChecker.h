// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

#include "core/platform/FileSystem.h"
#include "core/rule/VerifyDataFile.h"

namespace datacheck {

// How a run looks at one path: the existence test and the rule.
class FileChecker {
public:
    virtual ~FileChecker() = default;
    virtual bool Exists(const std::string& path) = 0;
    virtual FileReport Verify(const std::string& path) = 0;
    // Why the last Exists said no, when nothing being there is not the whole
    // story: what stands there instead, or why the path could not be examined.
    virtual Reason WhyMissing() const { return {}; }
};

// The data-file rule on a file system, each file read at its turn.
class DataFileChecker final : public FileChecker {
public:
    explicit DataFileChecker(FileSystem& fs, VerifyOptions options = {})
        : fs_(fs), options_(options) {}
    bool Exists(const std::string& path) override {
        Existence found = fs_.Examine(path);
        whyMissing_ = std::move(found.reason);
        return found.regularFile;
    }
    FileReport Verify(const std::string& path) override {
        return VerifyDataFile(fs_, path, options_);
    }
    Reason WhyMissing() const override { return whyMissing_; }

private:
    FileSystem& fs_;
    VerifyOptions options_;
    Reason whyMissing_;
};

}  // namespace datacheck
