// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SaveResults.h"

#include <QSaveFile>

#include <array>
#include <cerrno>
#include <memory>
#include <streambuf>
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

// The report's bytes into a QSaveFile, so that a file is replaced only by a
// whole report: a full disk or a failed write leaves the old file as it was.
class SaveFileBuffer : public std::streambuf {
public:
    explicit SaveFileBuffer(QSaveFile& file) : file_(file) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }

protected:
    int_type overflow(int_type ch) override {
        if (!Flush()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return Flush() ? 0 : -1; }

private:
    bool Flush() {
        const qint64 pending = pptr() - pbase();
        if (pending > 0 && file_.write(pbase(), pending) != pending) {
            return false;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return true;
    }

    QSaveFile& file_;
    std::array<char, 1 << 16> buffer_{};
};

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
    QSaveFile file(path);
    // Unbuffered: each write says how much reached the file; a buffered one
    // can take a short write at commit for a whole one.
    bool whole = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (whole) {
        SaveFileBuffer buffer(file);
        std::ostream out(&buffer);
        WriteResults(items, format, checked, out);
        out.flush();
        whole = static_cast<bool>(out) && file.commit();
    }
    if (!whole) {
        const int code = errno != 0 ? errno : EIO;
        file.cancelWriting();
        error = datacheck::Reason::Posix(code);
        return false;
    }
    return true;
}
