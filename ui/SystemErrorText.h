#pragma once

#include <QString>

#include <string>

// A system error as the core reports it (the C library's text for an errno
// value, or "Windows error N"), in Chinese words for the user; the core's text
// in brackets where no words are known for it.
QString SystemErrorText(const std::string& error);
