#pragma once

#include <string>

#include "FileSystem.h"
#include "VerifyDataFile.h"

namespace datacheck {

// How a run looks at one path: the existence test and the rule.
class FileChecker {
public:
    virtual ~FileChecker() = default;
    virtual bool Exists(const std::string& path) = 0;
    virtual FileReport Verify(const std::string& path) = 0;
};

// The data-file rule on a file system, each file read at its turn.
class DataFileChecker final : public FileChecker {
public:
    explicit DataFileChecker(FileSystem& fs, VerifyOptions options = {})
        : fs_(fs), options_(options) {}
    bool Exists(const std::string& path) override { return fs_.IsRegularFile(path); }
    FileReport Verify(const std::string& path) override {
        return VerifyDataFile(fs_, path, options_);
    }

private:
    FileSystem& fs_;
    VerifyOptions options_;
};

}  // namespace datacheck
