// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// The program's own message boxes: modal, captioned with the application's
// title. The test seam: an answer set with SetNextAnswer is taken by the next
// box instead of showing it; with AnswersOnly set, a box that finds no answer
// takes its safe one (No, or OK) without showing, so that no test can block.
// Every box's text is recorded, shown or not.
class MessageDialog final {
public:
    using Button = QMessageBox::StandardButton;

    // A question with Yes and No buttons, No the default; Yes or No.
    static Button Question(QWidget* parent, const QString& text);
    // A note with an OK button.
    static void Information(QWidget* parent, const QString& text);
    static void Warning(QWidget* parent, const QString& text);

    static void SetNextAnswer(Button answer);
    static void SetAnswersOnly(bool only);
    // The texts of the boxes since the last ClearShown, in order.
    static const QStringList& Shown();
    static void ClearShown();

private:
    static Button Ask(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                      QMessageBox::StandardButtons buttons, Button safe);
};
