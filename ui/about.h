// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>
#include <QRect>
#include <QStringList>
#include <QWidget>

// TAboutBox: the help window with its fixed text. Created once,
// hidden; closing it only hides it.
class TAboutBox final : public QWidget {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    QPlainTextEdit* Memo1;

    void Memo1Click(QObject* Sender);
    void Memo1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

    // Shows the window, in front and active, the text focused, never minimised
    // or maximised: centred the first time, afterwards where it was when it
    // was last hidden.
    void ShowHelp();
    // Whether the user sees it: shown and not minimised. A minimised window is
    // still "visible" to Qt; the Help command must bring it back, not hide it.
    bool Showing() const { return isVisible() && !isMinimized(); }

    static const QStringList& HelpLines();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool shownBefore_ = false;
    QRect lastPlace_;  // the client area when last hidden
};

// The help window, created by the application at start-up.
extern TAboutBox* AboutBox;
