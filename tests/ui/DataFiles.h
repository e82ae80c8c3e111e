#pragma once

// Writes data files of the verified format for the desktop program's tests and
// the screenshot tool (header fields at their byte offsets).
#include <QByteArray>
#include <QFile>
#include <QString>

namespace datafiles {

struct Header {
    QByteArray nameCode = "XY";
    int nameNumber = 7;
    int extensionNumber = 3;
    int recordCount = 0;
    int formatCode = 11;
};

inline qint64 ExpectedSize(const Header& h) {
    if (h.formatCode == 9) {
        return qint64(h.recordCount) * 11760 + 3900;
    }
    return qint64(h.recordCount) * 7740 + 2132;
}

// The name part the header asks for ("XY-07.3").
inline QString ExpectedName(const Header& h) {
    const QString number = h.nameNumber >= 1000
                               ? QString::number(h.nameNumber)
                               : QStringLiteral("0") + QString::number(h.nameNumber);
    const QString extension =
        h.extensionNumber == 0 ? QStringLiteral("05") : QString::number(h.extensionNumber);
    return QString::fromLatin1(h.nameCode) +
           (h.formatCode == 9 ? QStringLiteral("~") : QStringLiteral("-")) + number +
           QStringLiteral(".") + extension;
}

// Writes a file with the header and the expected size plus `sizeDelta` bytes.
inline bool Write(const QString& path, const Header& h, qint64 sizeDelta = 0) {
    const qint64 size =
        (h.formatCode == 9 || h.formatCode == 11 ? ExpectedSize(h) : 2132) + sizeDelta;
    QByteArray bytes(qMax<qint64>(size, 130), ' ');
    auto put = [&bytes](int offset, const QByteArray& text) {
        bytes.replace(offset, text.size(), text);
    };
    put(10, h.nameCode);
    put(42, QByteArray::number(h.nameNumber));
    put(82, QByteArray::number(h.extensionNumber));
    put(118, QByteArray::number(h.recordCount));
    put(122, QByteArray::number(h.formatCode));
    bytes[126] = '\n';
    bytes.resize(size);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace datafiles
