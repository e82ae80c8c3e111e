// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The user's state folder, where the rename journal lives, pointed at a
// folder of the test's own.
#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace uitest {

#ifdef _WIN32
inline const QList<QByteArray> kStateVariables = {"LOCALAPPDATA"};
#else
inline const QList<QByteArray> kStateVariables = {"XDG_STATE_HOME", "HOME"};
#endif

// Points the user's state folder at `folder` (none when empty) while it lives.
class StateFolder {
public:
    explicit StateFolder(const QString& folder) {
        for (const QByteArray& name : kStateVariables) {
            saved_[name] =
                qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
            qunsetenv(name);
        }
        if (!folder.isEmpty()) {
            qputenv(kStateVariables.front(), QDir::toNativeSeparators(folder).toLocal8Bit());
        }
    }
    ~StateFolder() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

private:
    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

}  // namespace uitest
