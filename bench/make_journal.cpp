// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a rename journal of LINES lines: older runs of 1,000 renames each
// (about 190 bytes a line), then a last run that renamed three files, which
// it creates in FOLDER under their new names. An undo of the last run then
// has three files to put back at the end of a long journal.
//
//   make-journal JOURNAL LINES FOLDER

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/journal/JournalRecord.h"
#include "core/platform/FileSystem.h"

int main(int argc, char** argv) {
    using datacheck::JournalRecord;
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-journal JOURNAL LINES FOLDER\n");
        return 2;
    }
    const long lines = std::atol(argv[2]);
    const std::string folder = argv[3];
    std::ofstream journal(argv[1], std::ios::binary | std::ios::trunc);
    const auto start = std::chrono::system_clock::now() - std::chrono::hours(24);
    long written = 0;
    std::string run;
    for (long n = 0; written < lines - 4; ++n, ++written) {
        JournalRecord r;
        r.time = datacheck::JournalTime(start + std::chrono::milliseconds(written));
        if (n % 1000 == 0) {
            run = r.time + "-" + std::to_string(10000000 + written);
            r.kind = JournalRecord::Kind::Start;
            r.run = run;
            r.folder = "/srv/observations";
            journal << datacheck::EncodeJournalRecord(r) << '\n';
            continue;
        }
        r.run = run;
        r.n = static_cast<std::uint64_t>(n % 1000);
        r.folder = "/srv/observations/2026/12/station-" + std::to_string(n % 97);
        r.oldName = "xy-" + std::to_string(100000 + n) + ".05";
        r.newName = "XY-" + std::to_string(100000 + n) + ".05WN_WS_-17";
        r.identity = datacheck::FileIdentity{2049, static_cast<std::uint64_t>(1000000 + n), 0, 2132,
                                             1765000000000000000};
        journal << datacheck::EncodeJournalRecord(r) << '\n';
    }
    JournalRecord last;
    last.kind = JournalRecord::Kind::Start;
    last.time = datacheck::JournalTime(std::chrono::system_clock::now());
    last.run = last.time + "-last";
    last.folder = folder;
    journal << datacheck::EncodeJournalRecord(last) << '\n';
    for (int i = 1; i <= 3; ++i) {
        const std::string newName = "XY-000" + std::to_string(i) + ".05WN_";
        std::ofstream(folder + "/" + newName) << "data file " << i;
        JournalRecord r = last;
        r.kind = JournalRecord::Kind::Intent;
        r.n = static_cast<std::uint64_t>(i);
        r.oldName = "xy-000" + std::to_string(i) + ".05";
        r.newName = newName;
        r.identity = datacheck::NativeFileSystem().IdentityAt(folder + "/" + newName);
        journal << datacheck::EncodeJournalRecord(r) << '\n';
    }
    return journal.flush() ? 0 : 1;
}
