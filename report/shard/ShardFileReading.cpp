// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shard/ShardFileReading.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>

#include "core/platform/PathFromUtf8.h"
#include "core/platform/SmallStackThread.h"
#include "core/platform/UsableProcessors.h"
#include "report/ShownPath.h"

namespace datacheck::report {
namespace {

using Part = JsonStreamReader::Part;

// A part that would be this many times as long as planned (a report without
// the writer's lines) is not read as one: the report is read whole, as a
// stream.
constexpr std::uint64_t kLongestPartShare = 4;
constexpr unsigned kMostReaders = 8;
// Where a part begins: an entry's line as the report's writer writes it.
constexpr std::string_view kEntryLine = "\n  {";

ShardFileOutcome ReadWhole(const std::string& name) {
    ShardFileOutcome read;
    errno = 0;
    std::ifstream file(PathFromUtf8(name), std::ios::binary);
    if (!file.is_open()) {
        const int code = errno;
        read.error = "cannot read " + ShownPath(name) +
                     (code != 0 ? std::string(": ") + std::strerror(code) : "");
        return read;
    }
    std::error_code sizeUnknown;
    const std::uintmax_t bytes = std::filesystem::file_size(PathFromUtf8(name), sizeUnknown);
    std::string error;
    read.report = ReadShardReport(file, name, error, sizeUnknown ? 0 : bytes);
    if (!read.report) {
        read.error = ShownPath(name) + ": " + error;
    }
    return read;
}

// Reads [from, from + count) of `file`, or less at its end; false on an error.
bool ReadAt(std::ifstream& file, std::uint64_t from, std::size_t count, std::string& out) {
    out.resize(count);
    file.clear();
    file.seekg(static_cast<std::streamoff>(from));
    file.read(out.data(), static_cast<std::streamsize>(count));
    if (file.bad()) {
        return false;
    }
    out.resize(static_cast<std::size_t>(file.gcount()));
    return true;
}

// The first place at or after `at` where an entry's line begins (just after
// its line feed), or `size` when there is none. Both parts beside a place
// find it alike.
std::optional<std::uint64_t> PartStart(std::ifstream& file, std::uint64_t at, std::uint64_t size,
                                       std::uint64_t longest) {
    if (at == 0) {
        return 0;
    }
    constexpr std::size_t kLook = 64 << 10;
    std::string window;
    // The line feed may stand just before `at`.
    for (std::uint64_t from = at - 1; from < size; from += kLook) {
        if (!ReadAt(file, from, kLook + kEntryLine.size() - 1, window)) {
            return std::nullopt;
        }
        if (const auto found = window.find(kEntryLine); found != std::string::npos) {
            return from + found + 1;
        }
        if (from + 1 - at > longest) {
            return std::nullopt;
        }
    }
    return size;
}

// `bytes` of a file from where it stands, as a stream of their own: the
// reader reads them straight into its block.
class PartOfFile final : public std::streambuf {
public:
    PartOfFile(std::ifstream& file, std::uint64_t bytes) : file_(file), left_(bytes) {}
    // Whether every byte of the part was there to be read.
    bool Whole() const { return left_ == 0; }

protected:
    std::streamsize xsgetn(char* out, std::streamsize count) override {
        const auto wanted = static_cast<std::streamsize>(
            std::min<std::uint64_t>(left_, static_cast<std::uint64_t>(count)));
        file_.read(out, wanted);
        const std::streamsize got = file_.gcount();
        left_ = got == wanted ? left_ - static_cast<std::uint64_t>(got) : left_;
        return got;
    }
    int_type underflow() override {
        char c = 0;
        if (xsgetn(&c, 1) != 1) {
            return traits_type::eof();
        }
        one_ = c;
        setg(&one_, &one_, &one_ + 1);
        return traits_type::to_int_type(c);
    }

private:
    std::ifstream& file_;
    std::uint64_t left_;
    char one_ = 0;
};

// One part of one report: which, and what it read.
struct PartTask {
    std::size_t file = 0;
    std::uint64_t index = 0;
    std::uint64_t parts = 1;
    std::uint64_t size = 0;
    std::uint64_t longest = 0;  // how long a part may be
    // Where the part was found to begin and end, and whether it ends the text.
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool last = false;
    bool sound = false;  // read as a part must be (or found empty)
    // Read again whole after the others, alone: refused, or out of memory,
    // perhaps only for what the others held at the time (descriptors).
    bool readAgain = false;
    std::optional<ShardRecords> records;
};

void ReadPart(const std::string& name, PartTask& task) {
    std::ifstream file(PathFromUtf8(name), std::ios::binary);
    if (!file.is_open()) {
        return;
    }
    const auto begin =
        PartStart(file, task.index * task.size / task.parts, task.size, task.longest);
    const auto end =
        task.index + 1 == task.parts
            ? std::optional(task.size)
            : PartStart(file, (task.index + 1) * task.size / task.parts, task.size, task.longest);
    if (!begin || !end || *end < *begin || *end - *begin > task.longest) {
        return;
    }
    task.begin = *begin;
    task.end = *end;
    task.last = *end == task.size;
    if (*begin == *end) {
        task.sound = true;  // no line begins here: the part before takes it all
        return;
    }
    file.clear();
    if (!file.seekg(static_cast<std::streamoff>(*begin))) {
        return;
    }
    PartOfFile part(file, *end - *begin);
    std::istream in(&part);
    const Part kind = *begin == 0 ? (*end == task.size ? Part::Whole : Part::Head)
                                  : (*end == task.size ? Part::Tail : Part::Middle);
    task.records = ReadShardReportPart(in, *end - *begin, kind);
    // A file that changed size while it was read is read again whole.
    task.sound = task.records.has_value() && part.Whole() && !file.bad();
}

// A report's parts put together, or nothing when any was not sound.
std::optional<ShardRecords> Joined(const std::string& name, std::vector<PartTask*>& parts) {
    ShardRecords whole;
    std::size_t bytes = 0;
    // Each part must begin where the one before ended (they find the place
    // alike unless the file changed in between), and the last that read
    // anything must end the text.
    std::uint64_t reached = 0;
    bool endsTheText = false;
    for (const PartTask* part : parts) {
        if (!part->sound || (part->begin != reached && part->begin != part->end)) {
            return std::nullopt;
        }
        if (part->begin != part->end) {
            reached = part->end;
            endsTheText = part->last;
        }
        bytes += part->records ? part->records->records.size() : 0;
    }
    if (!endsTheText || reached != parts.back()->size) {
        return std::nullopt;
    }
    whole.records.reserve(bytes);
    bool last = false;
    for (PartTask* part : parts) {
        if (!part->records) {
            continue;
        }
        ShardRecords& records = *part->records;
        whole.records += records.records;
        whole.count += records.count;
        // Only the last part that read anything tells what the report covers.
        whole.of = std::move(records.of);
        whole.dryRun = records.dryRun;
        whole.stopped = records.stopped;
        last = true;
        records.records = {};
    }
    if (!last) {
        return std::nullopt;
    }
    whole.name = name;
    return whole;
}

}  // namespace

std::vector<ShardFileOutcome> ReadShardReportFiles(const std::vector<std::string>& names,
                                                   std::uint64_t partBytes) {
    partBytes = std::max<std::uint64_t>(partBytes, 1);
    std::vector<PartTask> tasks;
    for (std::size_t f = 0; f < names.size(); ++f) {
        std::error_code sizeUnknown;
        const std::uintmax_t size = std::filesystem::file_size(PathFromUtf8(names[f]), sizeUnknown);
        const std::uint64_t parts = sizeUnknown || size < 2 * partBytes ? 1 : size / partBytes;
        for (std::uint64_t k = 0; k < parts; ++k) {
            PartTask& task = tasks.emplace_back();
            task.file = f;
            task.index = k;
            task.parts = parts;
            task.size = sizeUnknown ? 0 : size;
            task.longest = kLongestPartShare * partBytes;
        }
    }
    std::vector<ShardFileOutcome> reads(names.size());
    // A report of one part is read whole, as a stream.
    const auto work = [&](PartTask& task) {
        try {
            if (task.parts == 1) {
                reads[task.file] = ReadWhole(names[task.file]);
                task.readAgain = !reads[task.file].report;
            } else {
                ReadPart(names[task.file], task);
            }
        } catch (const std::bad_alloc&) {
            // Read again below, where running out of memory ends the merge.
            task.sound = false;
            task.readAgain = true;
        }
    };
    std::atomic<std::size_t> next{0};
    const auto takeTasks = [&] {
        for (std::size_t t; (t = next.fetch_add(1)) < tasks.size();) {
            work(tasks[t]);
        }
    };
    {
        const unsigned processors = UsableProcessors();
        const int wanted =
            static_cast<int>(std::min<std::size_t>({tasks.size(), processors, kMostReaders}));
        std::vector<SmallStackThread> readers;
        try {
            for (int r = 1; r < ThreadsThatFit(wanted); ++r) {
                readers.emplace_back(takeTasks);
            }
        } catch (const std::system_error&) {
            // Those that started, and this thread, read them all.
        }
        takeTasks();
    }
    std::vector<std::vector<PartTask*>> partsOf(names.size());
    for (PartTask& task : tasks) {
        if (task.parts > 1) {
            partsOf[task.file].push_back(&task);
        } else if (task.readAgain) {
            reads[task.file] = ReadWhole(names[task.file]);
        }
    }
    for (std::size_t f = 0; f < names.size(); ++f) {
        if (partsOf[f].empty()) {
            continue;
        }
        if (auto joined = Joined(names[f], partsOf[f])) {
            reads[f].report = std::move(joined);
        } else {
            reads[f] = ReadWhole(names[f]);
        }
    }
    return reads;
}

}  // namespace datacheck::report
