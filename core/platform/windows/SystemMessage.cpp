// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/windows/SystemMessage.h"

#include <windows.h>

#include <string_view>

#include "core/platform/windows/WideText.h"

namespace datacheck {

std::string SystemMessage(unsigned long code) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, which must be released with LocalFree. Inserts such as %1
    // stay as text, since no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // On failure buffer stays null and the view is empty, which leads to the numbered fallback
    // below.
    std::wstring_view text(buffer, buffer ? length : 0);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.')) {
        text.remove_suffix(1);
    }
    // Copied out before LocalFree, because text only points into buffer.
    std::string message = Utf8FromWide(text).value_or(std::string());
    LocalFree(buffer);
    if (message.empty()) {
        message = "Windows error " + std::to_string(code);
    }
    return message;
}

}  // namespace datacheck
