// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PathCaption.h"

#include <QStringDecoder>

#include <string>

#include "core/text/Cp936.h"
#include "ui/words/WindowWords.h"

namespace {

// Turns a path's raw bytes into display text. A path that is valid UTF-8 as a whole goes straight
// through FromUtf8; otherwise PathCaption cuts it at each '/' and ComponentCaption judges every
// piece alone, so that only the broken ones carry the mark.
QString FromUtf8(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString ComponentCaption(std::string_view component) {
    if (IsUtf8(component)) {
        return FromUtf8(component);
    }
    const std::optional<std::string> decoded = datacheck::DecodeGb18030(component);
    return NotUtf8Mark() + FromUtf8(decoded ? std::string_view(*decoded) : component);
}

}  // namespace

const QString& NotUtf8Mark() {
    static const QString mark = words::NotUtf8Mark();
    return mark;
}

bool IsUtf8(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded =
        utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !utf8.hasError();
}

QString PathCaption(std::string_view bytes) {
    if (IsUtf8(bytes)) {
        return FromUtf8(bytes);  // the usual case
    }
    QString caption;
    std::size_t begin = 0;
    while (true) {
        // No GB18030 character contains the byte 0x2F, so this cut never splits one.
        const std::size_t slash = bytes.find('/', begin);
        // After the last '/', slash is npos and the count is at least what is left, so substr
        // takes the rest.
        caption += ComponentCaption(bytes.substr(begin, slash - begin));
        if (slash == std::string_view::npos) {
            break;
        }
        caption += QLatin1Char('/');
        begin = slash + 1;
    }
    return caption;
}
