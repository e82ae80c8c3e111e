// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "ui/MainForm.h"
#include "ui/ScreenPlacement.h"
#include "ui/UiScale.h"

TAboutBox* AboutBox = nullptr;

const QStringList& TAboutBox::HelpLines() {
    static const QStringList lines = {
        QStringLiteral("用法："),
        QStringLiteral("   将需要检查的文件添加进来后按开始!"),
        QString(),
        QStringLiteral("状态指示："),
        QStringLiteral("   圆圈加感叹号文件不存在。"),
        QStringLiteral("   双A表示文件格式不对等,比如缺少\"\\\"。"),
        QStringLiteral("   对号表示文件大小符合！"),
        QString(),
        QStringLiteral("暗含约定："),
        QStringLiteral("   文件有问题的话,会重命名.wn表示名字错了,ws表示大"),
        QStringLiteral("小错,后面的的数字表示相差大小,如果比预计的大,则有-!"),
        QString(),
        QStringLiteral("设计：Quillmere"),
    };
    return lines;
}

TAboutBox::TAboutBox(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("说明"));
    // Dialog frame: title bar and close button, no minimise or maximise, fixed
    // size; kept above ordinary windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // Not a window that keeps the program running: closing the main window ends
    // it also while this one is shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(Scaled(298), Scaled(213));
    setFont(DesignFont({QStringLiteral("MS Sans Serif")}, 11));
    setBackgroundRole(QPalette::Button);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPlainText(HelpLines().join(QLatin1Char('\n')));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Memo1->setContextMenuPolicy(Qt::NoContextMenu);
    Memo1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);  // fills the client area
}

void TAboutBox::Memo1Click(QObject*) {
    close();
}

void TAboutBox::Memo1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F1) {
        close();
    }
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            Memo1->viewport()->rect().contains(mouse->position().toPoint())) {
            Memo1Click(Memo1);
        }
    } else if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = keyEvent->key();
        Memo1KeyDown(Memo1, key, keyEvent->modifiers());
        // The key is not consumed.
    }
    return QWidget::eventFilter(watched, event);
}

void TAboutBox::hideEvent(QHideEvent* event) {
    // The client area's place, not the frame's: a window manager's frame is
    // known only while the window is mapped, and placing a frame by a stale
    // guess of its size moves the window by its title bar on each showing.
    lastPlace_ = geometry();
    QWidget::hideEvent(event);
}

void TAboutBox::ShowHelp() {
    if (!shownBefore_) {
        // Centred on the screen of the main window, and wholly on it.
        QRect area = Main ? AvailableAreaFor(Main->frameGeometry()) : QRect();
        if (area.isEmpty()) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        }
        // Centred by its frame. The frame's size is known before the first
        // showing once the native window exists, where the platform draws
        // frames itself (Windows); elsewhere it is added by a window manager
        // only when the window is shown, and the margins here are zero.
        winId();
        const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        QRect frame(QPoint(), size().grownBy(margins));
        frame.moveCenter(area.center());
        move(PlaceInside(frame, area).topLeft());
        shownBefore_ = true;
    } else if (!isVisible()) {
        setGeometry(lastPlace_);
    }
    // A window the user minimised (still visible to Qt) comes back in its
    // normal state, at its normal place.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    show();
    raise();
    activateWindow();
    Memo1->setFocus(Qt::ActiveWindowFocusReason);
}
