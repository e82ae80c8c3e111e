// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SaveResults.h"

#include <QFile>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/run/EntryStatus.h"
#include "core/run/VerificationRun.h"
#include "report/EntrySequence.h"
#include "report/FailureSummary.h"
#include "report/ReportedEntry.h"
#include "report/TextReport.h"
#include "report/json/JsonReport.h"

namespace {

// The entries as the reports read them: built one by one as they are written,
// so that the list is not held twice.
datacheck::report::EntrySequence Entries(const FileListModel& items) {
    return {static_cast<std::size_t>(items.Count()),
            [&items](std::size_t begin, std::size_t end,
                     const datacheck::report::EntryVisitor& visitor) {
                for (std::size_t i = begin; i < end; ++i) {
                    const int row = static_cast<int>(i);
                    datacheck::report::ReportedEntry entry;
                    entry.caption = items.CaptionBytes(row);
                    entry.status = static_cast<datacheck::EntryStatus>(items.StateIndex(row));
                    if (auto report = items.Report(row)) {
                        entry.report = std::make_unique<datacheck::FileReport>(std::move(*report));
                    }
                    entry.position = i;
                    visitor(entry);
                }
            }};
}

std::filesystem::path FilePath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    const QByteArray bytes = QFile::encodeName(path);
    return std::filesystem::path(
        std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
#endif
}

}  // namespace

void WriteResults(const FileListModel& items, ResultsFormat format, bool checked,
                  std::ostream& out) {
    datacheck::RunResult result;
    for (int row = 0; row < items.Count(); ++row) {
        switch (static_cast<datacheck::EntryStatus>(items.StateIndex(row))) {
            case datacheck::EntryStatus::Failed:
                ++result.failed;
                break;
            case datacheck::EntryStatus::Missing:
                ++result.missing;
                break;
            case datacheck::EntryStatus::None:
                ++result.notReached;
                break;
            case datacheck::EntryStatus::Passed:
                break;
        }
    }
    result.stopped = result.notReached > 0;
    // The summary the run's caption gained, as the command line ends its report.
    const std::string summary =
        result.failed > 0 ? datacheck::report::FailureSummary(result.failed) : std::string();
    if (format == ResultsFormat::Json) {
        datacheck::report::WriteJsonReport(Entries(items), result, summary, checked, out);
    } else {
        datacheck::report::WriteTextReport(Entries(items), summary, out);
    }
}

bool SaveResults(const FileListModel& items, ResultsFormat format, bool checked,
                 const QString& path, datacheck::Reason& error) {
    error.clear();
    errno = 0;
    std::ofstream out(FilePath(path), std::ios::binary | std::ios::trunc);
    if (out) {
        WriteResults(items, format, checked, out);
        out.close();
    }
    if (!out) {
        error = datacheck::Reason::Posix(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}
