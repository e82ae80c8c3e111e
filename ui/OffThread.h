// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEventLoop>

#include <atomic>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>

// Runs `work` on a thread of its own and returns what it returns, taking the
// window's events meanwhile (painting, keys, a close), so that a command whose
// work waits on the disk does not freeze the window. The caller refuses, for
// as long, the commands that would disturb the work. An exception of `work` is
// thrown here. Where no thread can be started, `work` runs on this thread.
template <class Work>
std::invoke_result_t<Work&> OffThread(Work work) {
    std::optional<std::invoke_result_t<Work&>> result;
    std::exception_ptr error;
    std::atomic<bool> finished = false;
    QEventLoop loop;
    const auto run = [&] {
        try {
            result.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
        // An event rather than a flag: it ends the loop also when it arrives
        // before the loop has begun.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    };
    std::thread thread;
    try {
        thread = std::thread(run);
    } catch (const std::system_error&) {
        run();
    }
    // A loop left early (the application quitting) is entered again: the work
    // is waited for in any case.
    while (!finished) {
        loop.exec();
    }
    if (thread.joinable()) {
        thread.join();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*result);
}
