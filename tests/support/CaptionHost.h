#pragma once

#include <string>

#include "VerificationRun.h"

namespace datacheck::test {

// A run's window reduced to its caption; the Add command does nothing.
class CaptionHost final : public RunHost {
public:
    std::string WindowCaption() const override { return caption; }
    void SetWindowCaption(const std::string& text) override { caption = text; }
    void AddCommand() override {}
    std::string caption;
};

}  // namespace datacheck::test
