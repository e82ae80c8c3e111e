// SPDX-License-Identifier: GPL-3.0-or-later
// The paths a drop from a file manager carries: however the manager writes a
// name's bytes into the file URL, the entry gets those very bytes.
#include <QMimeData>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "tests/ui/UiTest.h"

namespace {

// Drop data as the platform hands it over: the text/uri-list bytes as the file
// manager wrote them. (QMimeData::setData would parse them into URLs first.)
class PlatformDropData final : public QMimeData {
public:
    explicit PlatformDropData(QByteArray uriList) : uriList_(std::move(uriList)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == QLatin1String("text/uri-list");
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override {
        return hasFormat(mimeType) ? QVariant(uriList_) : QVariant();
    }

private:
    QByteArray uriList_;
};

}  // namespace

class DropTest : public QObject {
    Q_OBJECT
private slots:
    void urlBytesAreTheName_data();
    void urlBytesAreTheName();
};

void DropTest::urlBytesAreTheName_data() {
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<QByteArrayList>("paths");
    const QByteArray gbk("/gbk/\xb9\xdb\xb2\xe2.05");  // 观测.05 in GBK
    // xfe: the bytes as they are.
    QTest::newRow("GBK bytes as they are")
        << QByteArray("file://" + gbk + "\r\n") << QByteArrayList{gbk};
    // pcmanfm: percent-encoded.
    QTest::newRow("GBK bytes percent-encoded")
        << QByteArray("file:///gbk/%B9%DB%B2%E2.05\r\n") << QByteArrayList{gbk};
    QTest::newRow("UTF-8 bytes as they are")
        << QByteArray("file:///数据/观测.05\r\n") << QByteArrayList{"/数据/观测.05"};
    QTest::newRow("raw and encoded mixed, with a blank")
        << QByteArray("file:///a%20b/\xca\xfd\xbe\xdd/\xb2\xe2-08.3\r\nfile:///x/%E6%95%B0.05\r\n")
        << QByteArrayList{"/a b/\xca\xfd\xbe\xdd/\xb2\xe2-08.3", "/x/数.05"};
    QTest::newRow("byte 0x80 and 0xFF")
        << QByteArray("file:///t/\x80\xff\r\n") << QByteArrayList{"/t/\x80\xff"};
}

void DropTest::urlBytesAreTheName() {
#ifdef Q_OS_WIN
    QSKIP("Windows hands drops over as UTF-16 names, never as URL bytes");
#endif
    QFETCH(QByteArray, uriList);
    QFETCH(QByteArrayList, paths);
    const PlatformDropData drop(uriList);
    std::vector<std::string> expected;
    for (const QByteArray& path : paths) {
        expected.push_back(path.toStdString());
    }
    QCOMPARE(TMain::DroppedPaths(drop), expected);
}

DATACHECK_UI_TEST_MAIN(DropTest)
#include "DropTest.moc"
