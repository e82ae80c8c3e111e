// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FolderListing.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <string>

#include "ui/ExplorerTexts.h"

namespace {

// The name with each character case-folded, as QString::compare folds it when
// it ignores case: compared unit by unit, the folded names keep its order.
std::u16string FoldedCase(const QString& name) {
    std::u16string folded(name.size(), u'\0');
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            const char32_t point = QChar::toCaseFolded(QChar::surrogateToUcs4(c, name[i + 1]));
            folded[static_cast<std::size_t>(i)] = QChar::highSurrogate(point);
            folded[static_cast<std::size_t>(i + 1)] = QChar::lowSurrogate(point);
            ++i;
        } else {
            folded[static_cast<std::size_t>(i)] = QChar::toCaseFolded(c.unicode());
        }
    }
    return folded;
}

}  // namespace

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
    // Each name folded once, then sorted by its folded form: a comparison of
    // two names ignoring case folds both anew, some 17 times per name here.
    struct Key {
        bool folder;
        std::u16string folded;
        std::size_t entry;
    };
    std::vector<Key> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        keys.push_back({entries[i].folder, FoldedCase(entries[i].name), i});
    }
    std::sort(keys.begin(), keys.end(), [&entries](const Key& a, const Key& b) {
        if (a.folder != b.folder) {
            return a.folder;
        }
        const int order = a.folded.compare(b.folded);
        return order != 0 ? order < 0 : entries[a.entry].name < entries[b.entry].name;
    });
    std::vector<FolderEntry> sorted;
    sorted.reserve(entries.size());
    for (const Key& key : keys) {
        sorted.push_back(std::move(entries[key.entry]));
    }
    return sorted;
}
