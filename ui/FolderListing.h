// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>
#include <vector>

// One entry of a folder as the file dialog lists it; the texts of its size and
// type columns are made with it, off the window's thread.
struct FolderEntry {
    QString name;
    bool folder = false;
    qint64 size = 0;
    QDateTime modified;
    QString sizeText;  // empty for a folder
    QString typeText;
};

// Reads a folder once: its files and subfolders (hidden ones left out, as
// Explorer leaves them out, and names that cannot be opened again under their
// decoded form), folders first, then by name ignoring letter case.
// Stops early, with what it has, once `cancelled` is set. Safe to run on any
// thread.
std::vector<FolderEntry> ReadFolder(const QString& folder, const std::atomic<bool>& cancelled);
