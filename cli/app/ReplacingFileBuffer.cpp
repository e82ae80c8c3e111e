// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/app/ReplacingFileBuffer.h"

#include <cerrno>
#include <string_view>

namespace datacheck::cli {

// Gathers report text in a fixed buffer and hands it to the file in blocks. Characters and longer
// texts both fill the buffer, and Drain empties it when it is full or the stream is flushed.
// Putting the file in place is left to the file's owner.
ReplacingFileBuffer::ReplacingFileBuffer(ReplacingFile& file) : file_(file) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool ReplacingFileBuffer::Drain() {
    // After a failed write nothing more reaches the file, so no later block can follow a gap.
    if (error_) {
        return false;
    }
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // Only the pointers are reset; `pending` still views the same bytes until the write is done.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (pending.empty()) {
        return true;
    }
    error_ = file_.Write(pending);
#ifndef _WIN32
    if (error_) {
        // The commands say why a report failed from errno, as for standard output.
        errno = error_.value();
    }
#endif
    return !error_;
}

ReplacingFileBuffer::int_type ReplacingFileBuffer::overflow(int_type ch) {
    if (!Drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

std::streamsize ReplacingFileBuffer::xsputn(const char* text, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        if (pptr() == epptr() && !Drain()) {
            break;
        }
        const std::streamsize room = epptr() - pptr();
        // With an empty buffer, 70000 characters go in as 65536, then a drain, then 4464, which
        // wait for the next drain.
        const std::streamsize step = count - done < room ? count - done : room;
        traits_type::copy(pptr(), text + done, static_cast<std::size_t>(step));
        pbump(static_cast<int>(step));
        done += step;
    }
    return done;
}

int ReplacingFileBuffer::sync() {
    return Drain() ? 0 : -1;
}

}  // namespace datacheck::cli
