// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MessageDialog.h"

#include <QAbstractButton>
#include <QApplication>

#include <optional>
#include <utility>

#include "ui/Application.h"
#include "ui/words/WindowWords.h"

namespace {

// Puts up modal message boxes and returns the button chosen, or answers them from preset state
// without showing anything. The public calls that open a box go through Ask, which differs only in
// icon, buttons and safe answer. One process-wide Seam holds the preset answer, the switch and the
// recorded texts, so what one caller sets affects the next box anywhere.
struct Seam {
    std::optional<MessageDialog::Button> nextAnswer;
    bool answersOnly = false;
    QStringList shown;
};

Seam& TheSeam() {
    static Seam seam;
    return seam;
}

// Empty when the running application object is missing or is not a TApplication.
QString Title() {
    auto* application = qobject_cast<TApplication*>(QCoreApplication::instance());
    return application ? application->Title() : QString();
}

}  // namespace

MessageDialog::Button MessageDialog::Ask(QWidget* parent, QMessageBox::Icon icon,
                                         const QString& text, QMessageBox::StandardButtons buttons,
                                         Button safe) {
    Seam& seam = TheSeam();
    seam.shown << text;
    // Looked at before answersOnly, so a preset answer wins over the safe one; it is copied out
    // before reset destroys it, and serves one box only.
    if (seam.nextAnswer) {
        const Button answer = *seam.nextAnswer;
        seam.nextAnswer.reset();
        return answer;
    }
    if (seam.answersOnly) {
        return safe;
    }
    QMessageBox box(icon, Title(), text, buttons, parent);
    box.setDefaultButton(safe);
    // The same words whether or not a catalogue of Qt's texts was found.
    const std::pair<Button, QString> answers[] = {{QMessageBox::Yes, words::YesAnswer()},
                                                  {QMessageBox::No, words::NoAnswer()},
                                                  {QMessageBox::Ok, words::OkAnswer()}};
    for (const auto& [button, word] : answers) {
        // Null for a button this box lacks: an OK box skips Yes and No.
        if (QAbstractButton* shown = box.button(button)) {
            shown->setText(word);
        }
    }
    box.setObjectName(QStringLiteral("MessageDialog"));
    return static_cast<Button>(box.exec());
}

MessageDialog::Button MessageDialog::Question(QWidget* parent, const QString& text) {
    return Ask(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No);
}

void MessageDialog::Information(QWidget* parent, const QString& text) {
    Ask(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageDialog::Warning(QWidget* parent, const QString& text) {
    Ask(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageDialog::SetNextAnswer(Button answer) {
    // Holds one answer, not a queue: a second call replaces an answer not yet taken.
    TheSeam().nextAnswer = answer;
}

void MessageDialog::SetAnswersOnly(bool only) {
    TheSeam().answersOnly = only;
}

// Refers to the live list, which later boxes extend and ClearShown empties; copy it to keep it.
const QStringList& MessageDialog::Shown() {
    return TheSeam().shown;
}

void MessageDialog::ClearShown() {
    TheSeam().shown.clear();
}
