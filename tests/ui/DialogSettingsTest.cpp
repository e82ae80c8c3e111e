// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog keeps nothing between runs: it reads no settings file (a
// last folder left there by another program of Qt's is not where it opens)
// and writes none. Runs with a home and configuration folder of its own.
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <map>

#include "tests/support/DataFiles.h"
#include "tests/ui/UiTest.h"

namespace {

QTemporaryDir* home = nullptr;

QString ConfigFolder() {
    return home->filePath(QStringLiteral("config"));
}

// Every file of the configuration folder with its contents.
std::map<QString, QByteArray> SettingsFiles() {
    std::map<QString, QByteArray> files;
    QDirIterator it(ConfigFolder(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files[file.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return files;
}

}  // namespace

class DialogSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void keepsNothing_data();
    void keepsNothing();
};

void DialogSettingsTest::keepsNothing_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("files chosen") << true;
    QTest::newRow("cancelled") << false;
}

void DialogSettingsTest::keepsNothing() {
    QFETCH(bool, confirmed);
    QTemporaryDir last;   // a big folder another Qt program's dialog visited
    QTemporaryDir start;  // where this run's dialog works
    QVERIFY(datafiles::Write(QDir(start.path()).filePath(QStringLiteral("a.05")), {}));
    QVERIFY(QDir().mkpath(ConfigFolder() + QStringLiteral("/QtProject")));
    {
        QFile settings(ConfigFolder() + QStringLiteral("/QtProject.conf"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[FileDialog]\nlastVisited=" + QUrl::fromLocalFile(last.path()).toEncoded() +
                       "\nviewMode=Detail\n");
    }
    const std::map<QString, QByteArray> before = SettingsFiles();

    QDir::setCurrent(start.path());
    {
        FileDialogWidget dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(QDir(dialog.directory()).canonicalPath() != QDir(last.path()).canonicalPath());
        QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(start.path()).canonicalPath());
        if (confirmed) {
            dialog.SetNameText(QStringLiteral("a.05"));
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        } else {
            dialog.reject();
        }
    }
    QCoreApplication::processEvents();
    QCOMPARE(SettingsFiles(), before);  // nothing written, changed or added
}

int main(int argc, char** argv) {
    QTemporaryDir temporaryHome;
    home = &temporaryHome;
    qputenv("HOME", temporaryHome.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", ConfigFolder().toLocal8Bit());
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    TApplication application(argc, argv);
    StartUp(application);
    DialogSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DialogSettingsTest.moc"
