// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "core/platform/FileRing.h"
#include "core/platform/ReadUntilFull.h"
#include "core/platform/posix/HeldFolders.h"
#include "core/platform/posix/PosixCalls.h"
#include "core/platform/posix/PosixFileSystem.h"

namespace datacheck {
namespace {

// The first read of a header; a header reaching further is read on directly.
constexpr std::size_t kFirstRead = 4096;

constexpr unsigned kOpenMask = STATX_TYPE | STATX_SIZE | STATX_INO | STATX_BTIME;

// A statx made on the calling thread: 0, or the negated error as a ring answers.
int StatxNow(int dirfd, const char* path, int flags, unsigned mask, struct statx& st) {
    return ::statx(dirfd, path, flags, mask, &st) < 0 ? -errno : 0;
}

// Whether to look a path up at once on the ring's thread rather than hand it
// to a kernel worker, which the kernel does with every statx. On a warm local
// disk a look-up takes a few microseconds, and the hand-over to a worker and
// back costs more than that, most on a machine with many idle processors,
// where each hand-over wakes one of them. Where the last file found was on a
// share, or the last look-up made at once waited for the disk (a cold cache),
// the next ones go to the workers, which wait side by side.
class AtOnceOrWorker {
public:
    bool Ask() {
        if (toWorkers_ > 0) {
            --toWorkers_;
            return false;
        }
        return lastLocal_;
    }
    // A path's statx made at once, timed.
    int LookUpNow(int folder, const char* path, int flags, struct statx& st) {
        const auto start = std::chrono::steady_clock::now();
        const int answer = StatxNow(folder, path, flags | AT_STATX_SYNC_AS_STAT, STATX_TYPE, st);
        if (std::chrono::steady_clock::now() - start > kWaited) {
            toWorkers_ = kAfterWaiting;
        }
        return answer;
    }
    void Found(bool onLocalDisk) { lastLocal_ = onLocalDisk; }
    // Whether a look-up made at once waited for the disk a short while ago.
    bool Waiting() const { return toWorkers_ > 0; }

private:
    // Far above a look-up in memory, far below a disk's answer.
    static constexpr std::chrono::microseconds kWaited{50};
    // On a cold cache even one look-up in 64 made at once held the rings back.
    static constexpr std::size_t kAfterWaiting = 1024;
    bool lastLocal_ = false;
    std::size_t toWorkers_ = 0;
};

// A file opened through the ring with its first bytes already read: those are
// served from memory, anything further is read from the file itself.
class PrefetchedFile final : public OpenFile {
public:
    PrefetchedFile(int fd, const struct statx& st, const char* bytes, int firstRead)
        : fd_(fd),
          size_(static_cast<std::int64_t>(st.stx_size)),
          identity_(IdentityOf(st)),
          bytes_(bytes),
          firstRead_(firstRead) {}

    std::int64_t Size() const override { return size_; }
    std::optional<FileIdentity> Identity() const override { return identity_; }

    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override {
        const auto readSome = [this](std::uint64_t at, char* data,
                                     std::size_t count) -> std::optional<std::size_t> {
            if (at < kFirstRead) {
                if (firstRead_ < 0) {
                    error_ = Reason::Posix(-firstRead_);
                    return std::nullopt;
                }
                const auto got = static_cast<std::uint64_t>(firstRead_);
                // A first read shorter than asked found the end of the file.
                if (at >= got) {
                    return 0;
                }
                const std::size_t n = std::min<std::uint64_t>(count, got - at);
                std::memcpy(data, bytes_ + at, n);
                return n;
            }
            const auto got = ReadAtRetrying(fd_, data, count, at);
            if (!got) {
                error_ = Reason::Posix(errno);
            }
            return got;
        };
        return ReadUntilFull(readSome, offset, buffer, size_);
    }
    Reason ReadError() const override { return error_; }

private:
    int fd_;
    Reason error_;
    std::int64_t size_;
    FileIdentity identity_;
    const char* bytes_;
    int firstRead_;  // bytes the first read gave, or the negated error
};

class UringFileRing final : public FileRing {
public:
    explicit UringFileRing(std::size_t files) : folders_(files), entries_(files) {
        free_.reserve(files);
        answered_.reserve(files);
        pending_.reserve(files);
        for (std::size_t k = files; k > 0; --k) {
            free_.push_back(k - 1);
        }
    }
    ~UringFileRing() override {
        if (!started_) {
            return;
        }
        // Nothing may be left open: wait for what is in flight and close it.
        while (busy_ > 0) {
            Collect([](RingFile&) {});
        }
        io_uring_queue_exit(&ring_);
    }

    // False where no ring can be set up.
    bool Start() {
        // Each file has at most one request in flight. No IORING_SETUP_DEFER_TASKRUN:
        // it made a share several times slower. A kernel worker's finished request
        // does not interrupt the ring's thread (COOP_TASKRUN): it is collected at
        // the thread's next wait, which comes soon, and the interrupts cost a third
        // of the system time of a warm run. Kernels before 5.19 lack the flags.
        const auto size = static_cast<unsigned>(std::bit_ceil(entries_.size()));
        if (io_uring_queue_init(size, &ring_,
                                IORING_SETUP_COOP_TASKRUN | IORING_SETUP_TASKRUN_FLAG) < 0 &&
            io_uring_queue_init(size, &ring_, 0) < 0) {
            return false;
        }
        if (!HasOperations()) {
            io_uring_queue_exit(&ring_);
            return false;
        }
        started_ = true;
        // Requests that block (a share, a cold disk) go to the kernel's workers;
        // by default few start on a machine with few processors.
        unsigned workers[2] = {size, size};
        io_uring_register_iowq_max_workers(&ring_, workers);
        return true;
    }
    UringFileRing(const UringFileRing&) = delete;
    UringFileRing& operator=(const UringFileRing&) = delete;

    std::size_t Room() const override { return free_.size(); }
    std::size_t Busy() const override { return busy_; }

    void Add(std::size_t index, const std::string& path) override {
        const std::size_t slot = free_.back();
        Entry& e = entries_[slot];
        e.path = path;  // the allocations come before anything changes
        const bool atOnce = lookUpAtOnce_.Ask();
        // Where files are found at once (a warm local disk), each is looked
        // up in its folder, opened once for the files of it in a row.
        e.folder = atOnce ? folders_.Hold(e.path, e.nameAt) : HeldFolders::kNone;
        if (e.folder == HeldFolders::kNone) {
            e.nameAt = 0;
        }
        e.throughFolder = e.folder != HeldFolders::kNone;
        free_.pop_back();
        ++busy_;
        e.index = index;
        e.result = RingFile{};
        e.mayWait = false;
        e.result.index = index;
        e.fd = -1;
        if (atOnce) {
            e.answer = lookUpAtOnce_.LookUpNow(FolderOf(e), Name(e), 0, e.st);
            answered_.push_back(slot);
            return;
        }
        Submit(slot, Stage::Stat, [&](io_uring_sqe* sqe) {
            io_uring_prep_statx(sqe, FolderOf(e), Name(e), AT_STATX_SYNC_AS_STAT, STATX_TYPE,
                                &e.st);
        });
    }

    std::size_t Collect(const std::function<void(RingFile&)>& done) override {
        if (busy_ == 0) {
            return closed_;
        }
        // Existence tests answered at once go on first; then there is no
        // waiting, only what the kernel has finished meanwhile.
        const bool answered = GoOnWithAnswered(done);
        // Found through folders: confirmed once, with what the kernel adds
        // to them now, unless nothing else is in flight.
        if (busy_ == pending_.size()) {
            HandOverPending(done);
        }
        if (busy_ == 0) {
            return closed_;
        }
        SubmitAndWait(answered ? 0 : 1);
        ReapCompletions(done);
        HandOverPending(done);
        return closed_;
    }

private:
    enum class Stage : std::uint8_t { Stat, Open, OpenStat, Read, Close, LookUp };
    // What follows a file's hand-over.
    enum class Then : std::uint8_t { Finish, Close, Release };
    struct Entry {
        std::size_t index = 0;
        std::string path;
        std::size_t folder = HeldFolders::kNone;  // held while the file is in flight
        std::size_t nameAt = 0;                   // where the name starts, in the folder
        bool throughFolder = false;               // what the file's next request looks up
        std::optional<PrefetchedFile> file;
        struct statx st {};
        int fd = -1;
        int answer = 0;        // of an existence test made at once
        bool mayWait = false;  // on a file system that may wait for a server
        RingFile result;
        std::array<char, kFirstRead> bytes{};
    };

    template <class Prepare>
    void Submit(std::size_t slot, Stage stage, Prepare prepare) {
        io_uring_sqe* sqe = io_uring_get_sqe(&ring_);
        while (sqe == nullptr) {
            io_uring_submit(&ring_);
            sqe = io_uring_get_sqe(&ring_);
        }
        prepare(sqe);
        io_uring_sqe_set_data64(
            sqe, (static_cast<std::uint64_t>(slot) << 8) | static_cast<std::uint64_t>(stage));
    }

    // What the entry's next request looks its name up in, and the name.
    int FolderOf(const Entry& e) const {
        return e.throughFolder ? folders_.Descriptor(e.folder) : AT_FDCWD;
    }
    static const char* Name(const Entry& e) { return e.path.c_str() + e.nameAt; }

    // Goes on with the existence tests made at once; whether there were any.
    bool GoOnWithAnswered(const std::function<void(RingFile&)>& done) {
        const bool answered = !answered_.empty();
        for (const std::size_t slot : answered_) {
            OnStat(slot, entries_[slot].answer, done);
        }
        answered_.clear();
        return answered;
    }

    // Submits what is prepared and waits for `completions` answers.
    void SubmitAndWait(unsigned completions) {
        for (;;) {
            const int submitted = io_uring_submit_and_wait(&ring_, completions);
            if (submitted >= 0 || (submitted != -EINTR && submitted != -EAGAIN)) {
                return;
            }
        }
    }

    // Takes each answer the kernel has finished on to its file's next step.
    void ReapCompletions(const std::function<void(RingFile&)>& done) {
        unsigned head = 0;
        unsigned seen = 0;
        io_uring_cqe* cqe = nullptr;
        io_uring_for_each_cqe(&ring_, head, cqe) {
            ++seen;
            const std::uint64_t data = io_uring_cqe_get_data64(cqe);
            Advance(static_cast<std::size_t>(data >> 8), static_cast<Stage>(data & 0xff), cqe->res,
                    done);
        }
        io_uring_cq_advance(&ring_, seen);
    }

    // File systems without a block device of their own (network shares,
    // FUSE) may wait for a server in an open, in a read even of cached data
    // (attributes checked again) and in a close (flush). Such a request, if
    // tried at once, waits on the ring's own thread and holds up every other
    // file in flight: it goes straight to the kernel's workers instead. On a
    // local disk trying at once is cheaper than a worker.
    static bool MayWaitForServer(const struct statx& st) { return st.stx_dev_major == 0; }
    static void OffTheRing(io_uring_sqe* sqe, const Entry& e) {
        if (e.mayWait) {
            io_uring_sqe_set_flags(sqe, IOSQE_ASYNC);
        }
    }

    void Finish(std::size_t slot) {
        ++closed_;
        Release(slot);
    }

    void Release(std::size_t slot) {
        Entry& e = entries_[slot];
        if (e.folder != HeldFolders::kNone) {
            folders_.Release(e.folder);
            e.folder = HeldFolders::kNone;
        }
        free_.push_back(slot);
        --busy_;
    }

    // Hands the file over and goes on with `then`; what was found through a
    // folder waits until the folder's path has been confirmed.
    void HandOver(std::size_t slot, Then then, const std::function<void(RingFile&)>& done) {
        if (entries_[slot].throughFolder) {
            pending_.push_back({slot, then});
            return;
        }
        HandOverNow(slot, then, done);
    }

    void HandOverNow(std::size_t slot, Then then, const std::function<void(RingFile&)>& done) {
        Entry& e = entries_[slot];
        done(e.result);
        e.result.file = nullptr;
        e.file.reset();
        switch (then) {
            case Then::Finish:
                return Finish(slot);
            case Then::Close:
                return Close(slot);
            case Then::Release:
                return Release(slot);
        }
    }

    // Hands over what was found through folders whose paths still name them;
    // the rest is no answer for its path, and is handed over as such.
    void HandOverPending(const std::function<void(RingFile&)>& done) {
        if (pending_.empty()) {
            return;
        }
        folders_.NextHandOver();
        for (const auto& [slot, then] : pending_) {
            Entry& e = entries_[slot];
            if (!folders_.Confirm(e.folder)) {
                if (e.result.lookedUp) {
                    e.result.taken.reset();
                } else {
                    e.result.readAgain = true;
                }
            }
            HandOverNow(slot, then, done);
        }
        pending_.clear();
    }

    void Close(std::size_t slot) {
        Submit(slot, Stage::Close, [&](io_uring_sqe* sqe) {
            io_uring_prep_close(sqe, entries_[slot].fd);
            OffTheRing(sqe, entries_[slot]);
        });
    }

    // One step of a file's requests: what the answer to `stage` means, and the
    // request that follows it.
    void Advance(std::size_t slot, Stage stage, int res,
                 const std::function<void(RingFile&)>& done) {
        switch (stage) {
            case Stage::Stat:
                return OnStat(slot, res, done);
            case Stage::Open:
                return OnOpen(slot, res, done);
            case Stage::OpenStat:
                return OnOpenStat(slot, res, done);
            case Stage::Read:
                return OnRead(slot, res, done);
            case Stage::Close:
                return OnClose(slot, done);
            case Stage::LookUp:
                return OnLookUp(slot, res, done);
        }
    }

    // The existence test answered: a regular file is opened, anything else is
    // handed over as it is.
    void OnStat(std::size_t slot, int res, const std::function<void(RingFile&)>& done) {
        Entry& e = entries_[slot];
        e.result.existence = ExistenceOf(-res, e.st.stx_mode);
        if (e.result.existence.regularFile) {
            e.mayWait = MayWaitForServer(e.st);
            lookUpAtOnce_.Found(!e.mayWait);
            Submit(slot, Stage::Open, [&](io_uring_sqe* sqe) {
                io_uring_prep_openat(sqe, FolderOf(e), Name(e),
                                     O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
                OffTheRing(sqe, e);
            });
            return;
        }
        HandOver(slot, Then::Finish, done);
    }

    // The open answered: what was opened is examined again, through its descriptor.
    void OnOpen(std::size_t slot, int res, const std::function<void(RingFile&)>& done) {
        Entry& e = entries_[slot];
        if (res < 0) {
            e.result.openError = Reason::Posix(-res);
            e.result.openResourceShort = ResourceShort(-res);
            HandOver(slot, Then::Finish, done);
            return;
        }
        e.fd = res;
        // The kernel hands every statx to a worker; on a local disk the
        // open file's attributes are in memory, and asking at once
        // costs a system call instead of two switches between threads.
        if (!e.mayWait) {
            OnOpenStat(slot,
                       StatxNow(e.fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, kOpenMask, e.st),
                       done);
            return;
        }
        Submit(slot, Stage::OpenStat, [&](io_uring_sqe* sqe) {
            io_uring_prep_statx(sqe, e.fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, kOpenMask,
                                &e.st);
        });
    }

    void OnOpenStat(std::size_t slot, int res, const std::function<void(RingFile&)>& done) {
        Entry& e = entries_[slot];
        // What was opened is read only when it is a regular file: a FIFO
        // or a device swapped in after the existence test is not.
        if (res < 0 || !S_ISREG(e.st.stx_mode)) {
            e.result.openError = res < 0 ? Reason::Posix(-res) : Reason(ReasonKind::NotRegularFile);
            e.result.openResourceShort = res < 0 && ResourceShort(-res);
            HandOver(slot, Then::Close, done);
            return;
        }
        Submit(slot, Stage::Read, [&](io_uring_sqe* sqe) {
            io_uring_prep_read(sqe, e.fd, e.bytes.data(), kFirstRead, 0);
            OffTheRing(sqe, e);
        });
    }

    // The first bytes are in: the open file is handed over, then closed.
    void OnRead(std::size_t slot, int res, const std::function<void(RingFile&)>& done) {
        Entry& e = entries_[slot];
        e.file.emplace(e.fd, e.st, e.bytes.data(), res);
        e.result.opened = true;
        e.result.file = &*e.file;
        HandOver(slot, Then::Close, done);
    }

    // The file is closed: done with, unless the caller asked for a look-up.
    void OnClose(std::size_t slot, const std::function<void(RingFile&)>& done) {
        Entry& e = entries_[slot];
        if (e.result.lookUp.empty()) {
            Finish(slot);
            return;
        }
        ++closed_;
        // The path is kept in the entry: the kernel reads it while
        // the request is in flight. Taken over, not copied: nothing
        // here may allocate.
        e.path.swap(e.result.lookUp);
        // Most often in the folder just read from.
        e.nameAt = e.folder != HeldFolders::kNone ? folders_.NameIn(e.folder, e.path) : 0;
        e.throughFolder = e.nameAt > 0;
        // On a local disk: most often in memory, unless the disk is being
        // waited for.
        if (!e.mayWait && !lookUpAtOnce_.Waiting()) {
            OnLookUp(slot, lookUpAtOnce_.LookUpNow(FolderOf(e), Name(e), AT_SYMLINK_NOFOLLOW, e.st),
                     done);
            return;
        }
        Submit(slot, Stage::LookUp, [&](io_uring_sqe* sqe) {
            io_uring_prep_statx(sqe, FolderOf(e), Name(e),
                                AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, STATX_TYPE, &e.st);
        });
    }

    void OnLookUp(std::size_t slot, int res, const std::function<void(RingFile&)>& done) {
        Entry& e = entries_[slot];
        e.result.lookedUp = true;
        if (res == 0) {
            e.result.taken = true;
        } else if (res == -ENOENT || res == -ENOTDIR) {
            e.result.taken = false;
        }
        HandOver(slot, Then::Release, done);
    }

    bool HasOperations() {
        io_uring_probe* probe = io_uring_get_probe_ring(&ring_);
        if (probe == nullptr) {
            return false;
        }
        bool all = true;
        for (const int op : {IORING_OP_STATX, IORING_OP_OPENAT, IORING_OP_READ, IORING_OP_CLOSE}) {
            all = all && io_uring_opcode_supported(probe, op);
        }
        io_uring_free_probe(probe);
        return all;
    }

    io_uring ring_{};
    std::vector<std::size_t> answered_;  // existence tests made at once, to go on
    struct Pending {
        std::size_t slot;
        Then then;
    };
    std::vector<Pending> pending_;  // found through a folder, to be confirmed
    HeldFolders folders_;
    AtOnceOrWorker lookUpAtOnce_;
    bool started_ = false;
    std::vector<Entry> entries_;
    std::vector<std::size_t> free_;
    std::size_t busy_ = 0;
    std::size_t closed_ = 0;
};

}  // namespace

std::unique_ptr<FileRing> MakeFileRing(std::size_t files) {
    auto ring = std::make_unique<UringFileRing>(std::max<std::size_t>(files, 1));
    if (!ring->Start()) {
        return nullptr;
    }
    return ring;
}

}  // namespace datacheck
