// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SystemErrorText.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#ifdef _WIN32
#include <windows.h>

#include "core/platform/windows/SystemMessage.h"
#endif

namespace {

struct Translation {
    std::string_view english;
    const char* chinese;  // UTF-8
};

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The core's own reasons.
constexpr Translation kCoreReasons[] = {
    {"a folder", "是文件夹"},
    {"not a regular file", "不是普通文件"},
    {"the file was replaced after it was read", "读过之后文件被换掉了"},
    {"the new name lies in another folder", "新名字在另一个文件夹里"},
    {"the path is not valid UTF-8", "路径不是有效的 UTF-8"},
    {"cannot be opened", "打不开"},
    {"the journal does not say which file was renamed", "日志没有写明改名的是哪个文件"},
    {"the file system has neither a rename that refuses to replace nor hard links; a rename "
     "there could replace a file created meanwhile",
     "文件系统既不支持不覆盖的改名，也不支持硬链接；在那里改名可能覆盖期间新建的文件"},
};
constexpr std::string_view kMovedAside =
    "renamed, but a file put at the old name meanwhile had to be moved aside to ";

#ifdef _WIN32
struct SystemTranslation {
    DWORD code;
    const char* chinese;
};
// Chinese Windows' words, for systems that have no Chinese messages installed.
constexpr SystemTranslation kSystemReasons[] = {
    {ERROR_FILE_NOT_FOUND, "系统找不到指定的文件"},
    {ERROR_PATH_NOT_FOUND, "系统找不到指定的路径"},
    {ERROR_TOO_MANY_OPEN_FILES, "系统无法打开文件"},
    {ERROR_ACCESS_DENIED, "拒绝访问"},
    {ERROR_NOT_ENOUGH_MEMORY, "存储空间不足，无法处理此命令"},
    {ERROR_OUTOFMEMORY, "存储空间不足，无法完成此操作"},
    {ERROR_INVALID_DRIVE, "系统找不到指定的驱动器"},
    {ERROR_NOT_SAME_DEVICE, "系统无法将文件移到不同的驱动器"},
    {ERROR_WRITE_PROTECT, "介质受写入保护"},
    {ERROR_NOT_READY, "设备未就绪"},
    {ERROR_CRC, "数据错误(循环冗余检查)"},
    {ERROR_READ_FAULT, "系统无法从指定的设备上读取"},
    {ERROR_GEN_FAILURE, "连到系统上的设备没有发挥作用"},
    {ERROR_SHARING_VIOLATION, "另一个程序正在使用此文件，进程无法访问"},
    {ERROR_LOCK_VIOLATION, "另一个程序已锁定文件的一部分，进程无法访问"},
    {ERROR_HANDLE_DISK_FULL, "磁盘已满"},
    {ERROR_NOT_SUPPORTED, "不支持该请求"},
    {ERROR_BAD_NETPATH, "找不到网络路径"},
    {ERROR_UNEXP_NET_ERR, "出现了意外的网络错误"},
    {ERROR_NETNAME_DELETED, "指定的网络名不再可用"},
    {ERROR_NETWORK_ACCESS_DENIED, "网络访问被拒绝"},
    {ERROR_BAD_NET_NAME, "找不到网络名"},
    {ERROR_FILE_EXISTS, "文件存在"},
    {ERROR_INVALID_PARAMETER, "参数错误"},
    {ERROR_DISK_FULL, "磁盘空间不足"},
    {ERROR_SEM_TIMEOUT, "信号灯超时时间已到"},
    {ERROR_INVALID_NAME, "文件名、目录名或卷标语法不正确"},
    {ERROR_BAD_PATHNAME, "指定的路径无效"},
    {ERROR_ALREADY_EXISTS, "当文件已存在时，无法创建该文件"},
    {ERROR_FILENAME_EXCED_RANGE, "文件名或扩展名太长"},
    {ERROR_DIRECTORY, "目录名称无效"},
    {ERROR_IO_DEVICE, "由于 I/O 设备错误，无法运行此项请求"},
    {ERROR_FILE_CORRUPT, "文件或目录损坏且无法读取"},
    {ERROR_CANT_ACCESS_FILE, "系统无法访问此文件"},
};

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

QString SystemReason(const std::string& reason) {
    for (const SystemTranslation& known : kSystemReasons) {
        if (reason == datacheck::SystemMessage(known.code)) {
            const QString system = ChineseSystemMessage(known.code);
            return system.isEmpty() ? Text(known.chinese) : system;
        }
    }
    return {};
}
#else
struct SystemTranslation {
    int code;
    const char* chinese;
};
// The C library's Chinese words (glibc's zh_CN) for the errno values that
// opening, reading and renaming a file and writing a journal can meet.
constexpr SystemTranslation kSystemReasons[] = {
    {EPERM, "不允许的操作"},
    {ENOENT, "没有那个文件或目录"},
    {EINTR, "被中断的系统调用"},
    {EIO, "输入/输出错误"},
    {ENXIO, "没有那个设备或地址"},
    {EBADF, "错误的文件描述符"},
    {EAGAIN, "资源暂时不可用"},
    {ENOMEM, "无法分配内存"},
    {EACCES, "权限不够"},
    {EFAULT, "错误的地址"},
    {EBUSY, "设备或资源忙"},
    {EEXIST, "文件已存在"},
    {EXDEV, "无效的跨设备链接"},
    {ENODEV, "没有那个设备"},
    {ENOTDIR, "不是目录"},
    {EISDIR, "是一个目录"},
    {EINVAL, "无效的参数"},
    {ENFILE, "系统中打开的文件过多"},
    {EMFILE, "打开的文件过多"},
    {ETXTBSY, "文本文件忙"},
    {EFBIG, "文件过大"},
    {ENOSPC, "设备上没有空间"},
    {EROFS, "只读文件系统"},
    {EMLINK, "过多的链接"},
    {ENAMETOOLONG, "文件名过长"},
    {ENOLCK, "没有可用的锁"},
    {ENOSYS, "函数未实现"},
    {ENOTEMPTY, "目录非空"},
    {ELOOP, "符号连接的层数过多"},
    {EOVERFLOW, "对已定义的数据类型来说值过大"},
    {EOPNOTSUPP, "不支持的操作"},
    {ECONNRESET, "连接被对方重置"},
    {ENOTCONN, "传输端点尚未连接"},
    {ETIMEDOUT, "连接超时"},
    {EHOSTDOWN, "主机关闭"},
    {ESTALE, "失效的文件句柄"},
    {EREMOTEIO, "远程 I/O 错误"},
    {EDQUOT, "超出磁盘配额"},
    {ENOMEDIUM, "找不到介质"},
    {ECANCELED, "操作已取消"},
};

QString SystemReason(const std::string& reason) {
    for (const SystemTranslation& known : kSystemReasons) {
        if (reason == std::strerror(known.code)) {
            return Text(known.chinese);
        }
    }
    return {};
}
#endif

}  // namespace

QString SystemErrorInChinese(const std::string& reason) {
    for (const Translation& known : kCoreReasons) {
        if (reason == known.english) {
            return Text(known.chinese);
        }
    }
    if (std::string_view(reason).substr(0, kMovedAside.size()) == kMovedAside) {
        return QStringLiteral("已改名，但期间放在旧名字上的文件只好移到 ") +
               QString::fromUtf8(reason.substr(kMovedAside.size()));
    }
    const QString system = SystemReason(reason);
    if (!system.isEmpty()) {
        return system;
    }
    return QStringLiteral("系统错误：") + QString::fromUtf8(reason);
}
