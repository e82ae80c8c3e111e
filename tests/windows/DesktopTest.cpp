// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program as Windows builds it: Windows' own platform plugin and
// styles linked in, Qt's Chinese texts compiled in, fonts that show the Chinese
// texts, native separators, files dropped from Explorer, and paths of 260
// characters and more through the same file layer as the command line.
#include <windows.h>
// after windows.h, which it builds on
#include <shlobj.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QRawFont>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <cstring>

#include "tests/support/DataFiles.h"
#include "tests/ui/UiTest.h"

using uitest::Captions;
using uitest::Windows;

namespace {

// Puts paths on the clipboard in the shell's own format for files, CF_HDROP:
// a DROPFILES header followed by the wide paths, each ended by a NUL, and one
// more NUL. Explorer hands a drag of files over in the same format.
// The clipboard takes data only from a window that owns it.
bool PutShellFiles(HWND owner, const QStringList& paths) {
    QString list;
    for (const QString& path : paths) {
        list += QDir::toNativeSeparators(path) + QChar(u'\0');
    }
    list += QChar(u'\0');
    const SIZE_T bytes = sizeof(DROPFILES) + static_cast<SIZE_T>(list.size()) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!memory) {
        return false;
    }
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.utf16(),
                static_cast<size_t>(list.size()) * sizeof(wchar_t));
    GlobalUnlock(memory);
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_HDROP, memory) != nullptr;
    CloseClipboard();
    if (!put) {
        GlobalFree(memory);
    }
    return put;
}

// The families that draw `text` in `font`, and whether any character fell to
// the missing-glyph box (glyph 0).
struct Drawn {
    QStringList families;
    bool boxes = false;
};

Drawn Draw(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Drawn drawn;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        drawn.families << run.rawFont().familyName();
        for (quint32 glyph : run.glyphIndexes()) {
            drawn.boxes = drawn.boxes || glyph == 0;
        }
    }
    return drawn;
}

// A folder path deep enough that a file in it has 260 characters and more.
QString DeepFolder(const QTemporaryDir& temp) {
    const QString deep =
        temp.path() + QLatin1Char('/') + QString(120, u'b') + QLatin1Char('/') + QString(120, u'c');
    return QDir().mkpath(deep) ? deep : QString();
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT
private slots:
    void platformPluginAndStylesAreLinkedIn();
    void qtTextsAreCompiledIn();
    void chineseIsDrawn_data();
    void chineseIsDrawn();
    void addedPathsUseBackslashes();
    void explorerDrop();
    void startOnLongPaths();
};

void DesktopTest::platformPluginAndStylesAreLinkedIn() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    const QStringList styles = QStyleFactory::keys();
    QVERIFY2(styles.contains(QStringLiteral("windowsvista"), Qt::CaseInsensitive),
             qPrintable(styles.join(' ')));
}

void DesktopTest::qtTextsAreCompiledIn() {
    QVERIFY(QFile::exists(QStringLiteral(":/i18n/qtbase_zh_CN.qm")));
    FileDialogWidget dialog(nullptr);
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(box && box->button(QDialogButtonBox::Open));
    QCOMPARE(box->button(QDialogButtonBox::Open)->text(), QStringLiteral("打开(&O)"));
}

void DesktopTest::chineseIsDrawn_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("text");
    QTest::newRow("toolbar and column") << "main"
                                        << "增加删除开始清空说明元素    文件名";
    QTest::newRow("entry") << "main"
                           << "C:\\观测 数据\\旧名.05";
    QTest::newRow("help window") << "help"
                                 << "用法：将需要检查的文件添加进来后按开始!";
}

// No Chinese character falls to the missing-glyph box: the designed font, or a
// CJK font of the list that follows it, has them (宋体 on Chinese Windows).
void DesktopTest::chineseIsDrawn() {
    QFETCH(QString, window);
    QFETCH(QString, text);
    Windows windows;
    const QFont font = window == "main" ? windows.main().font() : windows.about().font();
    const Drawn drawn = Draw(text, font);
    QVERIFY2(!drawn.boxes, qPrintable(drawn.families.join(", ")));
}

void DesktopTest::addedPathsUseBackslashes() {
    Windows windows;
    TMain& main = windows.main();
    main.OpenDialog1->QueueAnswer(
        QStringList{QStringLiteral("C:/观测 数据/XY~0234.05"), QStringLiteral("D:/x/../y/Z.05")});
    QTest::mouseClick(main.sbnAdd, Qt::LeftButton);
    QCOMPARE(Captions(main), (QStringList{QStringLiteral("C:\\观测 数据\\XY~0234.05"),
                                          QStringLiteral("D:\\y\\Z.05")}));
    QCOMPARE(main.OpenDialog1->FileName(), QStringLiteral("C:\\观测 数据\\XY~0234.05"));
}

// The clipboard reads CF_HDROP through the same conversion as a drop from
// Explorer (Qt's shell-files converter), so the drop handler gets what a real
// drop would give it.
void DesktopTest::explorerDrop() {
    QTemporaryDir temp;
    const QString deep = DeepFolder(temp);
    QVERIFY(!deep.isEmpty());
    const QStringList dropped{
        temp.path() + QStringLiteral("/观测 数据/XY~0234.05"),
        temp.path() + QStringLiteral("/一个文件夹"),
        deep + QStringLiteral("/XY-07.3"),
    };
    QStringList expected;
    for (const QString& path : dropped) {
        expected << QDir::toNativeSeparators(path);
    }
    QVERIFY(expected.back().size() >= 260);
    Windows windows;
    TMain& main = windows.main();
    QVERIFY(PutShellFiles(reinterpret_cast<HWND>(main.winId()), dropped));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QVERIFY2(data->hasUrls(), qPrintable(data->formats().join(' ')));

    main.Items().Append({QStringLiteral("C:\\listed.05")});
    main.WMDropFiles(*data);
    QCOMPARE(Captions(main), QStringList{QStringLiteral("C:\\listed.05")} + expected);
    QCOMPARE(uitest::States(main), QStringLiteral("-1 -1 -1 -1"));
}

// A run over files 260 characters and more deep: found, judged, renamed; an
// existing target stays as it is.
void DesktopTest::startOnLongPaths() {
    QTemporaryDir temp;
    const QString deep = DeepFolder(temp);
    QVERIFY(!deep.isEmpty());
    const datafiles::Header header;  // XY-07.3, format 11, no records
    const QString tooLong = deep + QStringLiteral("/XY-07.3");
    QVERIFY(datafiles::Write(tooLong, header, 68));
    const QString misnamed = deep + QStringLiteral("/XY-7.3");
    QVERIFY(datafiles::Write(misnamed, header));
    QFile taken(deep + QStringLiteral("/XY-07.3WN_"));
    QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("keep") == 4);
    taken.close();
    QVERIFY(QDir::toNativeSeparators(misnamed).size() >= 260);

    Windows windows;
    TMain& main = windows.main();
    main.Items().Append({tooLong, misnamed, deep + QStringLiteral("/gone.05")});
    QTest::mouseClick(main.sbnStart, Qt::LeftButton);

    QCOMPARE(main.windowTitle(), uitest::kCaption + QStringLiteral("   2个文件有问题!"));
    QCOMPARE(uitest::States(main), QStringLiteral("2 2 1"));
    QVERIFY(QFile::exists(deep + QStringLiteral("/XY-07.3WS_-68")));
    QVERIFY(!QFile::exists(tooLong));
    QVERIFY(QFile::exists(misnamed));  // its target exists: not renamed
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("keep"));
}

DATACHECK_UI_TEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
