// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ExplorerTexts.h"

#include <QHash>

#include <cmath>

QString ExplorerTypeName(const QString& fileName, bool folder) {
    if (folder) {
        return QStringLiteral("文件夹");
    }
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == fileName.size() - 1) {
        return QStringLiteral("文件");
    }
    const QString extension = fileName.mid(dot + 1).toLower();
    // The kinds a bare Chinese Windows has names for.
    static const QHash<QString, QString> registered = {
        {QStringLiteral("txt"), QStringLiteral("文本文档")},
        {QStringLiteral("log"), QStringLiteral("文本文档")},
        {QStringLiteral("exe"), QStringLiteral("应用程序")},
        {QStringLiteral("dll"), QStringLiteral("应用程序扩展")},
        {QStringLiteral("bat"), QStringLiteral("Windows 批处理文件")},
        {QStringLiteral("cmd"), QStringLiteral("Windows 命令脚本")},
        {QStringLiteral("ini"), QStringLiteral("配置设置")},
        {QStringLiteral("lnk"), QStringLiteral("快捷方式")},
        {QStringLiteral("zip"), QStringLiteral("压缩(zipped)文件夹")},
        {QStringLiteral("sys"), QStringLiteral("系统文件")},
    };
    const auto known = registered.constFind(extension);
    if (known != registered.constEnd()) {
        return *known;
    }
    return extension.toUpper() + QStringLiteral(" 文件");
}

QString ExplorerSizeText(qint64 bytes) {
    if (bytes < 1024) {
        return QStringLiteral("%1 字节").arg(bytes);
    }
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1000.0 && unit < 5) {
        value /= 1024.0;
        ++unit;
    }
    // Three significant digits, the rest cut off.
    const int decimals = value < 10.0 ? 2 : value < 100.0 ? 1 : 0;
    const double scale = std::pow(10.0, decimals);
    const double cut = std::floor(value * scale + 1e-9) / scale;
    return QString::number(cut, 'f', decimals) + QLatin1Char(' ') + QLatin1String(units[unit]);
}
