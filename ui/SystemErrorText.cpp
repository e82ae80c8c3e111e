#include "ui/SystemErrorText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

struct Words {
    int posixError;
    unsigned long windowsError;
    const char* chinese;
};

// The faults a file in the user's folder meets.
constexpr Words kWords[] = {
    {EACCES, 5, "没有权限"},
    {EPERM, 5, "没有权限"},
    {ENOENT, 3, "文件夹不存在"},
    {ENOTDIR, 3, "路径中有一段不是文件夹"},
    {EISDIR, 267, "那是一个文件夹"},
    {ENOSPC, 112, "磁盘已满"},
    {EROFS, 19, "磁盘是只读的"},
    {EIO, 1117, "读写出错"},
    {EMFILE, 4, "打开的文件太多"},
    {ENAMETOOLONG, 206, "路径太长"},
    {EBUSY, 32, "文件正被别的程序使用"},
};

QString Chinese(const char* words) {
    return QString::fromUtf8(words);
}

}  // namespace

QString SystemErrorText(const std::string& error) {
    constexpr std::string_view kWindows = "Windows error ";
    if (error.starts_with(kWindows)) {
        const unsigned long code = std::strtoul(error.c_str() + kWindows.size(), nullptr, 10);
        for (const Words& words : kWords) {
            if (words.windowsError == code) {
                return Chinese(words.chinese);
            }
        }
    } else {
        for (const Words& words : kWords) {
            if (error == std::strerror(words.posixError)) {
                return Chinese(words.chinese);
            }
        }
    }
    if (error.empty()) {
        return QStringLiteral("原因不明");
    }
    return QStringLiteral("系统错误：") +
           QString::fromUtf8(error.data(), static_cast<qsizetype>(error.size()));
}
