// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/KeptReport.h"

#include <utility>

namespace {

// Holds a file's report in one of two forms behind KeptReport: the whole report, or for a plainly
// passed file just the values that vary. Keep picks the form, and Report gives back a full
// FileReport from either. The caller supplies the entry's caption both times, since the short form
// may leave the name out.
class WholeReport final : public KeptReport {
public:
    explicit WholeReport(datacheck::FileReport report) : report_(std::move(report)) {}
    datacheck::FileReport Report(const std::string&) const override { return report_; }

private:
    datacheck::FileReport report_;
};

// A passed file: opened, read, judged passed, not renamed.
class PassedReport final : public KeptReport {
public:
    // With caption "a.05" and expected name "a.05", an empty string and a true flag are kept; with
    // expected name "b.05", the name itself is.
    PassedReport(const datacheck::FileReport& report, const std::string& caption)
        : actualSize_(report.judgement.actualSize),
          expectedSize_(report.judgement.expectedSize),
          formatCode_(report.judgement.fields.formatCode),
          expectedName_(report.judgement.expectedName == caption ? std::string()
                                                                 : report.judgement.expectedName),
          nameIsCaption_(report.judgement.expectedName == caption) {}

    // Fields not set here keep FileReport's defaults, so a further value wanted of passed files
    // must be stored by the constructor and restored here.
    datacheck::FileReport Report(const std::string& caption) const override {
        datacheck::FileReport report;
        report.passed = true;
        report.opened = true;
        report.judgement.finding = datacheck::Finding::Passed;
        report.judgement.actualSize = actualSize_;
        report.judgement.expectedSize = expectedSize_;
        report.judgement.fields.formatCode = formatCode_;
        report.judgement.expectedName = nameIsCaption_ ? caption : expectedName_;
        return report;
    }

private:
    std::int64_t actualSize_;
    std::optional<std::int64_t> expectedSize_;
    std::optional<std::int32_t> formatCode_;
    std::string expectedName_;
    bool nameIsCaption_;
};

}  // namespace

std::unique_ptr<KeptReport> KeptReport::Keep(datacheck::FileReport report,
                                             const std::string& caption) {
    // The short form records neither a read failure nor a rename, so a file that passed but was
    // renamed must be kept whole.
    if (report.passed && report.opened && !report.readFailed &&
        report.rename == datacheck::RenameOutcome::NotNeeded) {
        return std::make_unique<PassedReport>(report, caption);
    }
    return std::make_unique<WholeReport>(std::move(report));
}
