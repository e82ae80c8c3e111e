// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <stdexcept>

#include "ui/ImageList.h"

namespace {

TApplication* theApplication = nullptr;

ExceptionMessageHook& Hook() {
    static ExceptionMessageHook hook;
    return hook;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    theApplication = this;
}

TApplication::~TApplication() {
    // The windows go before the application object.
    DestroyForms();
    theApplication = nullptr;
}

void TApplication::DestroyForms() {
    mainForm_ = nullptr;
    forms_.clear();
}

void TApplication::Initialize() {
    setApplicationName(QStringLiteral("datacheck"));
    setApplicationVersion(QStringLiteral(DATACHECK_VERSION));
    setDesktopFileName(QStringLiteral("datacheck"));
    setWindowIcon(ProgramIcon());
    // Qt's own texts (the file dialog, the edit box's menu) in the program's
    // language: compiled in where no catalogues come with Qt (the static
    // Windows build), else the system's. "qt_" names the catalogue that loads
    // Qt's others (Linux) or holds them all (as windeployqt writes it); without
    // one they stay English.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral("qtbase_zh_CN"), QStringLiteral(":/i18n")) ||
        qtTexts->load(QStringLiteral("qt_zh_CN"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(qtTexts);
    }
    // Chinese wherever Qt formats for the user (the file dialog's file types
    // come from the locale's language), whatever the system's locale is.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Closing the main window ends the loop; the help window does not keep it.
    setQuitOnLastWindowClosed(true);
}

void TApplication::Run() {
    if (mainForm_) {
        mainForm_->show();
    }
    exec();
}

void TApplication::ShowException(std::exception_ptr error) {
    ShowStandardException(error);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

QString StandardExceptionText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        return message + QLatin1Char('.');
    }
    return message;
}

QString ExceptionMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Exception of unknown type");
    }
}

void ShowStandardException(std::exception_ptr error) {
    const QString caption = theApplication ? theApplication->Title() : QString();
    const QString text = StandardExceptionText(ExceptionMessage(error));
    if (Hook()) {
        Hook()(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

void SetExceptionMessageHook(ExceptionMessageHook hook) {
    Hook() = std::move(hook);
}
