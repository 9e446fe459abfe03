// The game program's side of the engine: its set-up steps, message boxes, lobby notice, keyboard
// chart and main window.
#include "game/program/ProgramShell.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

ProgramShell::ProgramShell(QWidget& window) : window_(window) {
    settings_.SetGameModeStep(&gameMode_);
}

void ProgramShell::ShowMessage(const std::u16string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdU16String(kCaption), QString::fromStdU16String(text),
                    QMessageBox::Ok, window_.isVisible() ? &window_ : nullptr);
    box.exec();
}

void ProgramShell::NotifyGameStart(int lobbyWindow) {
    (void)lobbyWindow;
}

void ProgramShell::ShowKeyArray(InputAutomatonBuilder* builder) {
    (void)builder;
}

void ProgramShell::HideWindows() {
    window_.hide();
}

void ProgramShell::MinimizeWindow() {
    QPointer<QWidget> window(&window_);
    QMetaObject::invokeMethod(
        &window_,
        [window] {
            if (window) {
                window->showMinimized();
            }
        },
        Qt::QueuedConnection);
}

void ProgramShell::HideCursor() {
    window_.setCursor(Qt::BlankCursor);
}

void ProgramShell::SetWindowTitle(const std::u16string& title) {
    QPointer<QWidget> window(&window_);
    const QString text = QString::fromStdU16String(title);
    QMetaObject::invokeMethod(
        &window_,
        [window, text] {
            if (window) {
                window->setWindowTitle(text);
            }
        },
        Qt::QueuedConnection);
}
