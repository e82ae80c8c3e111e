#include "ui/FolderListing.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

#include "ui/ExplorerTexts.h"

std::vector<FolderEntry> ReadFolder(const QString& folder, const std::atomic<bool>& cancelled) {
    std::vector<FolderEntry> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    while (it.hasNext() && !cancelled.load(std::memory_order_relaxed)) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.exists() && !info.isSymLink()) {
            // A name that is not UTF-8 (a GBK name on Linux) has no QString form
            // that names the file again: choosing it would add a path of no
            // file. Such files are added by dropping them.
            continue;
        }
        FolderEntry entry;
        entry.name = info.fileName();
        entry.folder = info.isDir();
        if (!entry.folder) {
            entry.size = info.size();
            entry.sizeText = ExplorerSizeText(entry.size);
        }
        entry.modified = info.lastModified();
        entry.typeText = ExplorerTypeName(entry.name, entry.folder);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        if (a.folder != b.folder) {
            return a.folder;
        }
        const int order = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return entries;
}
