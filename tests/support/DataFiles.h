// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Data files of the verified format for the desktop program's tests and the
// screenshot tool, by their fields as numbers.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

#include "tools/datafile/DataHeader.h"

namespace datafiles {

struct Header {
    QByteArray nameCode = "XY";
    int nameNumber = 7;
    int extensionNumber = 3;
    int recordCount = 0;
    int formatCode = 11;
};

inline qint64 ExpectedSize(const Header& h) {
    return dataheader::SizeFor(h.formatCode, h.recordCount);
}

// The name part the header asks for ("XY-07.3"); a format code the table
// lacks throws, as it has no separator.
inline QString ExpectedName(const Header& h) {
    const QString number = h.nameNumber >= 1000
                               ? QString::number(h.nameNumber)
                               : QStringLiteral("0") + QString::number(h.nameNumber);
    const QString extension =
        h.extensionNumber == 0 ? QStringLiteral("05") : QString::number(h.extensionNumber);
    return QString::fromLatin1(h.nameCode) +
           QChar::fromLatin1(dataheader::FormatOf(h.formatCode).separator) + number +
           QStringLiteral(".") + extension;
}

// The length of a file whose format code is unknown to the verifier: it
// has no expected size.
constexpr qint64 kUnknownFormatLength = 2132;

// Writes a file with the header and the expected size plus `sizeDelta` bytes
// (kUnknownFormatLength plus `sizeDelta` for a format code the table lacks).
inline bool Write(const QString& path, const Header& h, qint64 sizeDelta = 0) {
    const qint64 size =
        (dataheader::FindFormat(h.formatCode) ? ExpectedSize(h) : kUnknownFormatLength) + sizeDelta;
    std::string bytes = dataheader::HeaderBytes(
        {h.nameCode.toStdString(), std::to_string(h.nameNumber), std::to_string(h.extensionNumber),
         std::to_string(h.recordCount), std::to_string(h.formatCode)});
    bytes.resize(static_cast<std::size_t>(size), ' ');
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

}  // namespace datafiles
