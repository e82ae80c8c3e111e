// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line verifier over 20,000 files, stopped by SIGINT or SIGTERM at
// a random moment, then undone from its journal: every name and every byte
// must be as before the run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck {
namespace {

using dataheader::HeaderBytes;
using dataheader::HeaderText;
using test::TempDir;

constexpr int kFiles = 20000;

// Every file below `folder` by name, with its bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().native()] = bytes.str();
    }
    return files;
}

// A quarter each with a wrong name, a wrong size, both, and neither.
void MakeFiles(const std::filesystem::path& folder, const std::string& list) {
    std::filesystem::create_directory(folder);
    std::ofstream paths(list, std::ios::binary);
    for (int i = 0; i < kFiles; ++i) {
        const std::string number = std::to_string(1000 + i);
        const bool wrongName = i % 4 < 2;
        const bool wrongSize = i % 4 == 1 || i % 4 == 2;
        const std::string name = (wrongName ? "xy-" : "XY-") + number + ".05";
        std::string bytes =
            HeaderBytes(HeaderText{.nameNumber = number, .recordCount = "0", .formatCode = "11"});
        bytes.resize(2132 + (wrongSize ? i % 7 + 1 : 0), '.');
        test::WriteFile((folder / name).native(), bytes);
        paths << (folder / name).native() << '\n';
    }
}

struct Finished {
    int status = -1;  // the exit status, or -1 when it ended otherwise
    std::string out;
    std::string err;
};

// Runs the verifier with `args`; `whileRunning` gets its process id.
Finished RunCli(const std::vector<std::string>& args, const std::string& outFile,
                const std::function<void(pid_t)>& whileRunning = {}) {
    const pid_t child = fork();
    if (child == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open((outFile + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(DATACHECK_CLI)};
        for (const auto& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(DATACHECK_CLI, argv.data());
        ::_exit(127);
    }
    if (whileRunning) {
        whileRunning(child);
    }
    int wstatus = 0;
    ::waitpid(child, &wstatus, 0);
    Finished finished;
    finished.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    finished.out = test::FileContent(outFile).value_or("");
    finished.err = test::FileContent(outFile + ".err").value_or("");
    return finished;
}

// Whether the child has not ended yet; it is left to be waited for.
bool StillRunning(pid_t child) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

std::int64_t SizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

TEST(InterruptUndo, AnyStoppedRunUndoesToExactlyTheNamesAndBytesBefore) {
    TempDir dir;
    const auto folder = dir.path() / "files";
    const std::string list = dir.Str("list.txt");
    const std::string journal = dir.Str("journal.jsonl");
    MakeFiles(folder, list);
    const auto before = Contents(folder);
    ASSERT_EQ(before.size(), static_cast<std::size_t>(kFiles));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // A whole run writes about 15,000 renames of some 230 bytes each to the
    // journal: stop when it holds a random part of that, or as soon as the run
    // has begun (its first line is written once the signals are handled).
    const struct {
        int signal;
        std::int64_t journalBytes;
    } rounds[] = {
        {SIGINT, 0},
        {SIGINT, std::uniform_int_distribution<std::int64_t>(1, 1'700'000)(random)},
        {SIGTERM, std::uniform_int_distribution<std::int64_t>(1, 3'400'000)(random)},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE("signal " + std::to_string(round.signal) + " at " +
                     std::to_string(round.journalBytes) + " journal bytes");
        const std::int64_t journalBefore = SizeOf(journal);
        const Finished run =
            RunCli({"--journal", journal, "--list", list}, dir.Str("run.txt"), [&](pid_t child) {
                while (SizeOf(journal) - journalBefore <
                           std::max<std::int64_t>(round.journalBytes, 1) &&
                       StillRunning(child)) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                ::kill(child, round.signal);
            });
        // Stopped with the report of what was done, or done before the signal.
        if (run.status != 1) {
            EXPECT_EQ(run.status, 128 + round.signal) << run.err;
            EXPECT_NE(run.err.find("stopped by signal"), std::string::npos) << run.err;
        }
        EXPECT_GE(std::count(run.out.begin(), run.out.end(), '\n'), kFiles);

        const Finished undo = RunCli({"--undo", "--journal", journal}, dir.Str("undo.txt"));
        EXPECT_EQ(undo.status, 0) << undo.err << undo.out.substr(0, 2000);
        const auto after = Contents(folder);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_TRUE(after == before) << "names or bytes differ after the undo";
        if (after != before) {
            break;
        }
    }
}

}  // namespace
}  // namespace datacheck
