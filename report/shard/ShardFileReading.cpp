// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shard/ShardFileReading.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <streambuf>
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
// How often a report found changed once read is read in all: a shard run
// again replaces its report now and then, not all the time.
constexpr int kMostReadings = 3;
// Reports held open at once: each keeps its descriptor while its parts are
// read, and a merge of thousands of shards must not need as many.
constexpr std::size_t kMostOpenAtOnce = 16;

// A read of the file failed: the stream reading it stops as broken, errno
// telling why.
struct ReadFailed {};

// `bytes` of an open file from `from` on, as a stream of their own, each read
// at its offset: the parts of a report are read side by side from the one
// descriptor opened for it, so that all are of one version of the file.
class BytesOfFile final : public std::streambuf {
public:
    BytesOfFile(ByteSource& file, std::uint64_t from, std::uint64_t bytes)
        : file_(file), at_(from), left_(bytes) {}
    // Whether every byte of the part was there to be read.
    bool Whole() const { return left_ == 0; }

protected:
    std::streamsize xsgetn(char* out, std::streamsize count) override {
        std::streamsize done = 0;
        if (gptr() < egptr() && count > 0) {  // the byte underflow took
            *out = *gptr();
            gbump(1);
            done = 1;
        }
        const auto wanted = static_cast<std::size_t>(
            std::min<std::uint64_t>(left_, static_cast<std::uint64_t>(count - done)));
        if (wanted == 0) {
            return done;
        }
        errno = 0;
        const std::optional<std::size_t> got = file_.ReadAt(at_, {out + done, wanted});
        if (!got) {
            errno = errno != 0 ? errno : EIO;
            throw ReadFailed{};  // the stream takes it for a failed read (badbit)
        }
        at_ += *got;
        left_ -= *got;
        return done + static_cast<std::streamsize>(*got);
    }
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        char c = 0;
        if (xsgetn(&c, 1) != 1) {
            return traits_type::eof();
        }
        one_ = c;
        setg(&one_, &one_, &one_ + 1);
        return traits_type::to_int_type(c);
    }

private:
    ByteSource& file_;
    std::uint64_t at_;
    std::uint64_t left_;
    char one_ = 0;
};

ShardFileOutcome ReadWhole(const std::string& name, OpenFile& file) {
    ShardFileOutcome read;
    BytesOfFile bytes(file, 0, std::numeric_limits<std::uint64_t>::max());
    std::istream in(&bytes);
    std::string error;
    read.report = ReadShardReport(
        in, name, error, static_cast<std::uint64_t>(std::max<std::int64_t>(file.Size(), 0)));
    if (!read.report) {
        read.error = ShownPath(name) + ": " + error;
    }
    return read;
}

// A report that is no regular file (a pipe: --merge <(ssh host cat r.json)),
// or cannot be opened as one, read as a stream: once, whole, as it comes.
ShardFileOutcome ReadStream(const std::string& name) {
    ShardFileOutcome read;
    errno = 0;
    std::ifstream file(PathFromUtf8(name), std::ios::binary);
    if (!file.is_open()) {
        const int code = errno;
        read.error = "cannot read " + ShownPath(name) +
                     (code != 0 ? std::string(": ") + std::strerror(code) : "");
        return read;
    }
    std::string error;
    read.report = ReadShardReport(file, name, error);
    if (!read.report) {
        read.error = ShownPath(name) + ": " + error;
    }
    return read;
}

// Reads [from, from + count) of `file`, or less at its end; false on an error.
bool ReadAt(ByteSource& file, std::uint64_t from, std::size_t count, std::string& out) {
    out.resize(count);
    const std::optional<std::size_t> got = file.ReadAt(from, out);
    if (!got) {
        return false;
    }
    out.resize(*got);
    return true;
}

// The first place at or after `at` where an entry's line begins (just after
// its line feed), or `size` when there is none. Both parts beside a place
// find it alike.
std::optional<std::uint64_t> PartStart(ByteSource& file, std::uint64_t at, std::uint64_t size,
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

// One part of one report: which, and what it read.
struct PartTask {
    std::size_t file = 0;
    OpenFile* open = nullptr;  // the report's one descriptor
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
    // perhaps only for what the others held at the time.
    bool readAgain = false;
    std::optional<ShardRecords> records;
};

void ReadPart(PartTask& task) {
    OpenFile& file = *task.open;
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
    BytesOfFile part(file, *begin, *end - *begin);
    std::istream in(&part);
    const Part kind = *begin == 0 ? (*end == task.size ? Part::Whole : Part::Head)
                                  : (*end == task.size ? Part::Tail : Part::Middle);
    task.records = ReadShardReportPart(in, *end - *begin, kind);
    // A file that shrank while it was read is read again whole.
    task.sound = task.records.has_value() && part.Whole() && !in.bad();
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

// Reads each of the files at `which` once, each from one descriptor, which
// stays open in `files` for the caller to see whether it is still the file
// that its name gives. Where the system runs out of descriptors with some of
// them open, `which` is cut to those: the rest wait for the next call.
void ReadOnce(const std::vector<std::string>& names, std::vector<std::size_t>& which,
              std::uint64_t partBytes, FileSystem& fs, std::vector<ShardFileOutcome>& reads,
              std::vector<std::unique_ptr<OpenFile>>& files) {
    std::vector<PartTask> tasks;
    for (std::size_t i = 0; i < which.size(); ++i) {
        const std::size_t f = which[i];
        OpenResult opened = fs.OpenForReading(names[f]);
        if (!opened.file && opened.resourceShort && i > 0) {
            which.resize(i);
            break;
        }
        reads[f] = {};
        files[f] = std::move(opened.file);
        if (!files[f]) {
            reads[f] = ReadStream(names[f]);
            continue;
        }
        const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(files[f]->Size(), 0));
        const std::uint64_t parts = size < 2 * partBytes ? 1 : size / partBytes;
        for (std::uint64_t k = 0; k < parts; ++k) {
            PartTask& task = tasks.emplace_back();
            task.file = f;
            task.open = files[f].get();
            task.index = k;
            task.parts = parts;
            task.size = size;
            task.longest = kLongestPartShare * partBytes;
        }
    }
    // A report of one part is read whole, as a stream.
    const auto work = [&](PartTask& task) {
        try {
            if (task.parts == 1) {
                reads[task.file] = ReadWhole(names[task.file], *task.open);
                task.readAgain = !reads[task.file].report;
            } else {
                ReadPart(task);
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
            reads[task.file] = ReadWhole(names[task.file], *task.open);
        }
    }
    for (const std::size_t f : which) {
        if (partsOf[f].empty()) {
            continue;
        }
        if (auto joined = Joined(names[f], partsOf[f])) {
            reads[f].report = std::move(joined);
        } else {
            reads[f] = ReadWhole(names[f], *files[f]);
        }
    }
}

// Whether `name` gives another file than the one read, or the file's size
// changed: replaced (a shard's run writes its report under a temporary name
// and renames it over), cut or grown while it was read.
bool Changed(FileSystem& fs, const std::string& name, const OpenFile& file) {
    const std::optional<FileIdentity> read = file.Identity();
    if (!read) {
        return false;  // the platform does not tell
    }
    const IdentityLookup now = fs.LookUpIdentity(name);
    if (!now.identity) {
        return now.error.empty();  // gone; when it cannot be asked, taken as read
    }
    return !(*now.identity == *read);  // the sizes too, where both are known
}

}  // namespace

std::vector<ShardFileOutcome> ReadShardReportFiles(const std::vector<std::string>& names,
                                                   std::uint64_t partBytes, FileSystem& fs) {
    partBytes = std::max<std::uint64_t>(partBytes, 1);
    std::vector<ShardFileOutcome> reads(names.size());
    std::vector<std::size_t> pending(names.size());
    std::iota(pending.begin(), pending.end(), std::size_t{0});
    std::vector<std::unique_ptr<OpenFile>> files(names.size());
    for (int reading = 1; !pending.empty(); ++reading) {
        std::vector<std::size_t> changed;
        for (std::size_t from = 0; from < pending.size();) {
            const std::size_t upTo = std::min(pending.size(), from + kMostOpenAtOnce);
            std::vector<std::size_t> batch(pending.begin() + static_cast<std::ptrdiff_t>(from),
                                           pending.begin() + static_cast<std::ptrdiff_t>(upTo));
            ReadOnce(names, batch, partBytes, fs, reads, files);
            from += batch.size();
            for (const std::size_t f : batch) {
                const bool again = files[f] && Changed(fs, names[f], *files[f]);
                files[f].reset();
                if (!again) {
                    continue;
                }
                if (reading < kMostReadings) {
                    changed.push_back(f);
                } else {
                    reads[f] = {std::nullopt, ShownPath(names[f]) + ": changed each of the " +
                                                  std::to_string(kMostReadings) +
                                                  " times it was read"};
                }
            }
        }
        pending = std::move(changed);
    }
    return reads;
}

}  // namespace datacheck::report
