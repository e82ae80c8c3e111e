// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ParallelFormatting.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/platform/SmallStackThread.h"
#include "core/platform/UsableProcessors.h"

namespace datacheck::report {
namespace {

// Entries per part: a few hundred KiB of text, written at once.
constexpr std::size_t kPartEntries = 1024;
// Threads that format: beyond a few the stream's own writing is the limit.
constexpr unsigned kMostFormatters = 4;

void WriteText(std::string& text, std::ostream& out) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
}

// Parts are taken in order by the formatters and written in order by the
// thread that writes: part i is formatted into slot i % slots, which holds
// it until it is written, so no more than `slots` parts are held at once.
class PartsInFlight {
public:
    PartsInFlight(std::size_t count, const FormatPart& format, std::size_t slots)
        : count_(count),
          parts_((count + kPartEntries - 1) / kPartEntries),
          format_(format),
          slots_(slots) {}

    // A formatter's loop: the next part not yet taken, while there is one.
    void Format() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(
                lock, [&] { return stop_ || next_ >= parts_ || next_ < written_ + slots_.size(); });
            if (stop_ || next_ >= parts_) {
                return;
            }
            const std::size_t part = next_++;
            Slot& slot = slots_[part % slots_.size()];
            lock.unlock();
            try {
                const std::size_t begin = part * kPartEntries;
                format_(begin, std::min(count_, begin + kPartEntries), slot.text);
            } catch (...) {
                lock.lock();
                if (!failure_) {
                    failure_ = std::current_exception();
                }
                stop_ = true;
                changed_.notify_all();
                return;
            }
            lock.lock();
            slot.ready = true;
            changed_.notify_all();
        }
    }

    // The writer's loop: each part in its turn, until all are written or
    // `out` fails. Rethrows what a formatter threw.
    void Write(std::ostream& out) {
        std::unique_lock lock(mutex_);
        while (written_ < parts_) {
            Slot& slot = slots_[written_ % slots_.size()];
            changed_.wait(lock, [&] { return stop_ || slot.ready; });
            if (stop_) {
                break;
            }
            lock.unlock();
            WriteText(slot.text, out);
            lock.lock();
            slot.ready = false;
            ++written_;
            if (!out) {
                stop_ = true;
            }
            changed_.notify_all();
        }
        stop_ = true;
        changed_.notify_all();
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

    // Ends the formatters' loops early.
    void Stop() {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }

private:
    struct Slot {
        std::string text;
        bool ready = false;
    };

    const std::size_t count_;
    const std::size_t parts_;
    const FormatPart& format_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::size_t next_ = 0;     // the next part to format
    std::size_t written_ = 0;  // parts written
    bool stop_ = false;
    std::exception_ptr failure_;
};

}  // namespace

void WriteInParts(std::size_t count, const FormatPart& format, std::ostream& out) {
    const std::size_t parts = (count + kPartEntries - 1) / kPartEntries;
    const unsigned processors = UsableProcessors();
    const auto formatters = static_cast<std::size_t>(ThreadsThatFit(
        static_cast<int>(std::min<std::size_t>({parts, processors, kMostFormatters}))));
    if (parts > 1 && formatters > 1) {
        PartsInFlight inFlight(count, format, formatters + 2);
        std::vector<SmallStackThread> threads;
        try {
            for (std::size_t t = 0; t < formatters; ++t) {
                threads.emplace_back([&inFlight] { inFlight.Format(); });
            }
        } catch (const std::system_error&) {
            // Those that started do the work.
        }
        if (!threads.empty()) {
            try {
                inFlight.Write(out);
            } catch (...) {
                inFlight.Stop();
                throw;  // the threads are joined as they go
            }
            return;
        }
    }
    std::string text;
    for (std::size_t begin = 0; begin < count && out; begin += kPartEntries) {
        format(begin, std::min(count, begin + kPartEntries), text);
        WriteText(text, out);
    }
}

}  // namespace datacheck::report
