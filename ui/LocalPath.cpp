/*
 * Rebuilds a path from left to right, so a folder's real bytes are already known when a damaged
 * name inside it is looked up.
 */
#include "LocalPath.h"

#include <QByteArray>
#include <QStringList>

#include <filesystem>
#include <system_error>

namespace {

QString DecodedName(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

std::string LocalPathBytes(const QString& path) {
#ifdef _WIN32
    // File names are UTF-16 there: every one has a UTF-8 form.
    return path.toUtf8().toStdString();
#else
    if (!path.contains(QChar::ReplacementCharacter)) {
        return path.toUtf8().toStdString();
    }
    const QStringList parts = path.split(QLatin1Char('/'));
    std::string resolved;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        std::string part = parts[i].toUtf8().toStdString();
        if (parts[i].contains(QChar::ReplacementCharacter)) {
            // For "/x" the parts are "" and "x": at the second, resolved is still empty, which
            // means the root.
            const std::filesystem::path folder(i == 0             ? std::string(".")
                                               : resolved.empty() ? std::string("/")
                                                                  : resolved);
            std::error_code error;
            std::string match;
            int matches = 0;
            // With an error_code, a folder that cannot be opened ends the loop instead of
            // throwing.
            for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
                 it.increment(error)) {
                const std::string name = it->path().filename().native();
                if (DecodedName(name) == parts[i]) {
                    match = name;
                    ++matches;
                }
            }
            // Decoding loses bytes: names FE and FF both read as one U+FFFD, so two matches cannot
            // be told apart.
            if (matches == 1) {
                part = match;
            }
        }
        // Empty parts from split keep leading, doubled and closing slashes.
        if (i > 0) {
            resolved += '/';
        }
        resolved += part;
    }
    return resolved;
#endif
}
