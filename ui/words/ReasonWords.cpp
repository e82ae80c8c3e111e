// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/words/ReasonWords.h"

#include <cerrno>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Finds the Chinese words for a failure in two ways: KindWords switches on the reason's kind,
// while ErrnoWords and Win32ErrorWords search a table of CodeWords by number. Each table is
// compiled for one platform only; on the other its function still exists and returns an empty
// string, so callers need no conditional code for it. SystemError in ui/SystemErrorText.cpp relies
// on that: an empty result makes it fall back to KindWords followed by the system's text.
struct CodeWords {
    // The errno macros are int; the braces of the tables accept them without a cast because they
    // are constants that fit.
    std::uint32_t code;
    // Points to a string literal, so nothing frees it.
    const char* chinese;  // UTF-8
};

// The table's words for `code`; empty when it has none.
QString Find(const CodeWords* table, const CodeWords* end, std::uint32_t code) {
    // `end` is one past the last row. The first match wins, so the rows need no order, and a
    // second row with the same number would never be reached: on Linux EWOULDBLOCK equals EAGAIN
    // and is found by that row.
    for (; table != end; ++table) {
        if (table->code == code) {
            return QString::fromUtf8(table->chinese);
        }
    }
    return {};
}

#ifndef _WIN32
// The C library's Chinese words (glibc's zh_CN) for the errno values that
// opening, reading and renaming a file and writing a journal can meet.
constexpr CodeWords kErrnoWords[] = {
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
#endif

#ifdef _WIN32
// Chinese Windows' words, for systems that have no Chinese messages installed.
constexpr CodeWords kWin32Words[] = {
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
#endif

}  // namespace

namespace words {

// The result does not tell whether something must follow it; SystemErrorInChinese decides that by
// kind. Its switch and these words must agree: a new kind whose words end in a colon needs a case
// there too, since the default there returns the words alone.
QString KindWords(datacheck::ReasonKind kind) {
    using Kind = datacheck::ReasonKind;
    // No default: a kind added without Chinese words is a compile error
    // (-Werror=switch, set for this file).
    switch (kind) {
        // SystemErrorInChinese passes this on as an empty text.
        case Kind::None:
            return {};
        case Kind::Folder:
            return QStringLiteral("是文件夹");
        case Kind::NotRegularFile:
            return QStringLiteral("不是普通文件");
        // The kinds for a journal of the wrong type repeat NotRegularFile's words and add what was
        // found instead; JournalIsLink further down does the same.
        case Kind::JournalIsFifo:
            return QStringLiteral("不是普通文件，而是命名管道");
        case Kind::JournalIsFolder:
            return QStringLiteral("不是普通文件，而是文件夹");
        case Kind::JournalIsSocket:
            return QStringLiteral("不是普通文件，而是套接字");
        case Kind::JournalIsDevice:
            return QStringLiteral("不是普通文件，而是设备");
        case Kind::JournalIsPipeOrDevice:
            return QStringLiteral("不是普通文件，而是管道或设备");
        case Kind::ReplacedAfterRead:
            return QStringLiteral("读过之后文件被换掉了");
        case Kind::ReplacedWhileRenamed:
            return QStringLiteral("改名时文件被换掉了");
        case Kind::NotGivenOldNameBack:
            return QStringLiteral("改名时换进来的文件占了新名字，也无法改回原来的名字");
        case Kind::NewNameInAnotherFolder:
            return QStringLiteral("新名字在另一个文件夹里");
        case Kind::PathNotUtf8:
            return QStringLiteral("路径不是有效的 UTF-8");
        case Kind::JournalNamesNoFile:
            return QStringLiteral("日志没有写明改名的是哪个文件");
        case Kind::NoSafeRename:
            return QStringLiteral(
                "文件系统既不支持不覆盖的改名，也不支持硬链接；在那里改名可能覆盖期间新建的文件");
        case Kind::MovedAside:
            // The space at the end belongs to the text: SystemErrorInChinese puts reason.detail
            // directly behind it.
            return QStringLiteral("已改名，但期间放在旧名字上的文件只好移到 ");
        case Kind::JournalShortened:
            return QStringLiteral("读日志时日志变短了");
        case Kind::DiskFull:
            return QStringLiteral("磁盘已满");
        case Kind::NoFileAtNewName:
            return QStringLiteral("新名字上没有文件");
        case Kind::AnotherFileAtNewName:
            return QStringLiteral("新名字上现在是另一个文件");
        case Kind::NotSupported:
            return QStringLiteral("不支持该操作");
        case Kind::JournalNotWritten:
            // Followed by the words of reason.Cause(): on Linux a PosixError cause with ENOENT
            // gives "改名记录写不了：没有那个文件或目录".
            return QStringLiteral("改名记录写不了：");
        case Kind::NewNameNotExamined:
            return QStringLiteral("无法查看新名字：");
        case Kind::PosixError:
        case Kind::WindowsError:
        case Kind::Reported:
            // For the two system kinds this is used only when no Chinese was found for the code;
            // for Reported it always comes before the detail.
            return QStringLiteral("系统错误：");
        case Kind::NameNotPlain:
            return QStringLiteral("名字不是所在文件夹里的普通名字");
        case Kind::JournalIsLink:
            return QStringLiteral("不是普通文件，而是符号链接");
        case Kind::JournalOwnedByAnother:
            return QStringLiteral(
                "它属于另一个用户，其中的改名可能是别人写的；"
                "如确要使用，请复制一份归您所有的文件代替它");
        case Kind::JournalWritableByAll:
            // The command in the text takes the write permission from other users and leaves the
            // group's as it is.
            return QStringLiteral(
                "所有用户都能改写它，其中的改名可能是别人写的；"
                "如确要使用，请去掉其他用户的写权限（chmod o-w）");
    }
    // Reached only by a value that is none of the enumerators, such as one made by a cast; without
    // it the function would then end with no return value, which is undefined behaviour.
    return {};
}

QString ErrnoWords(std::uint32_t code) {
#ifdef _WIN32
    static_cast<void>(code);
    return {};
#else
    // The bounds come from the array itself, so a row can be added without changing a count.
    return Find(std::begin(kErrnoWords), std::end(kErrnoWords), code);
#endif
}

QString Win32ErrorWords(std::uint32_t code) {
#ifdef _WIN32
    // SystemError asks here only after Windows gave no Chinese message of its own.
    return Find(std::begin(kWin32Words), std::end(kWin32Words), code);
#else
    static_cast<void>(code);
    // A WindowsError reason shown on Linux therefore appears as "系统错误：" and the text from
    // ReasonText.
    return {};
#endif
}

}  // namespace words
