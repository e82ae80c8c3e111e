// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SystemErrorText.h"

#include "report/ReasonText.h"
#include "ui/words/ReasonWords.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

#ifdef _WIN32
// The system's message in Simplified Chinese, where it has one.
QString ChineseSystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_CHINESE_SIMPLIFIED, SUBLANG_CHINESE_SIMPLIFIED),
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text =
        buffer ? QString::fromWCharArray(buffer, static_cast<qsizetype>(length)) : QString();
    LocalFree(buffer);
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == QChar(0x3002) ||
                               text.back() == QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}
#endif

// A system error in Chinese: the system's own Chinese message where it has
// one, else the table's words, else the system's words behind the catalogue's
// words for a system error.
QString SystemError(const datacheck::Reason& reason) {
    QString chinese;
    if (reason.kind == datacheck::ReasonKind::WindowsError) {
#ifdef _WIN32
        chinese = ChineseSystemMessage(reason.code);
        if (!chinese.isEmpty()) {
            return chinese;
        }
#endif
        chinese = words::Win32ErrorWords(reason.code);
    } else {
        chinese = words::ErrnoWords(reason.code);
    }
    if (!chinese.isEmpty()) {
        return chinese;
    }
    return words::KindWords(reason.kind) + Text(datacheck::ReasonText(reason));
}

}  // namespace

QString SystemErrorInChinese(const datacheck::Reason& reason) {
    using Kind = datacheck::ReasonKind;
    switch (reason.kind) {
        case Kind::PosixError:
        case Kind::WindowsError:
            return SystemError(reason);
        case Kind::JournalNotWritten:
        case Kind::NewNameNotExamined:
            return words::KindWords(reason.kind) + SystemErrorInChinese(reason.Cause());
        case Kind::MovedAside:
        case Kind::Reported:
            return words::KindWords(reason.kind) + Text(reason.detail);
        default:
            // The core's own reasons: fixed words, whatever the system.
            return words::KindWords(reason.kind);
    }
}
