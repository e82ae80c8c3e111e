// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

// The application object: title, the windows it owns, the message
// loop and the standard exception message.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();
    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // Creates a window into `ref`; the first one created becomes the main window.
    // The application owns the windows and destroys them when it ends.
    template <class Form>
    void CreateForm(Form*& ref) {
        auto form = std::make_unique<Form>();
        ref = form.get();
        if (!mainForm_) {
            mainForm_ = form.get();
        }
        forms_.push_back(std::move(form));
    }
    // Destroys the windows now; the next one created becomes the main window.
    void DestroyForms();

    // Shows the main window and runs the message loop until it is closed.
    void Run();

    // The one place where an exception that escaped a command is shown.
    void ShowException(std::exception_ptr error);

    // Catches whatever an event handler lets escape, shows it and goes on.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QString title_;
    QWidget* mainForm_ = nullptr;
    std::vector<std::unique_ptr<QWidget>> forms_;
};

// The standard exception message's text: the message with a full stop appended
// when its last character sorts after ".".
QString StandardExceptionText(const QString& message);

// The text an exception carries (its what() as UTF-8, or a fixed text).
QString ExceptionMessage(std::exception_ptr error);

// Shows an exception as the application's standard exception message: a modal
// box with the error icon and an OK button, captioned with the application's
// title. Usable without a TApplication (the title is then empty).
void ShowStandardException(std::exception_ptr error);

// The test seam: while set, the message goes here instead of a modal box.
using ExceptionMessageHook = std::function<void(const QString& caption, const QString& text)>;
void SetExceptionMessageHook(ExceptionMessageHook hook);

// Runs a command; an exception it lets escape is shown by the standard
// exception message, so that none unwinds through Qt's event code (built
// without exception support).
template <class Command>
void RunCommandGuarded(Command&& command) {
    try {
        command();
    } catch (...) {
        ShowStandardException(std::current_exception());
    }
}
