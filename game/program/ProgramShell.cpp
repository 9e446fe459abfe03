// The game program's side of the engine: its set-up steps, message boxes, lobby notice, keyboard
// chart and main window.
#include "game/program/ProgramShell.h"

#include "game/core/PellumConfig.h"
#include "game/shell/CKeyArrayDialog.h"
#include "game/shell/PellumSetupApplication.h"
#include "platform/LobbyNoticeChannel.h"
#include "platform/LobbyNoticeSender.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

// Serves the engine's user-interface requests through the one main window. Message boxes block the
// caller until they are closed, while minimising and titling are posted to the window's event
// loop. The keyboard chart is made when first needed and then reused, its place travelling through
// the settings between ShowKeyArray and HideWindows.
ProgramShell::ProgramShell(QWidget& window) : window_(window) {}

CState* ProgramShell::GetGameModeStep() {
    return SetupStepObject(SetupStep::kGameDialog);
}

CState* ProgramShell::GetSettingsStep() {
    return SetupStepObject(SetupStep::kConfigSheet);
}

void ProgramShell::ShowMessage(const std::u16string& text) {
    // While the window is still hidden, as during the set-up, the box gets no parent and stands on
    // its own.
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdU16String(kCaption), QString::fromStdU16String(text),
                    QMessageBox::Ok, window_.isVisible() ? &window_ : nullptr);
    box.exec();
}

void ProgramShell::NotifyGameStart(int lobbyWindow) {
    // The sender waits a bounded time, so a lobby that does not answer cannot hold the game up.
    const auto sender =
        platform::LobbyNoticeChannel::OpenSender(QString::number(lobbyWindow).toStdU16String());
    sender->Send(platform::LobbyNoticeChannel::GameStartNotice());
}

// Defined here, where CKeyArrayDialog is a complete type, as the unique_ptr needs for deleting it.
ProgramShell::~ProgramShell() = default;

void ProgramShell::ShowKeyArray(InputAutomatonBuilder* builder) {
    // A chart already on screen is left as it is, so a repeated call neither moves it nor gives it
    // the new builder.
    if (builder == nullptr || (keyArray_ != nullptr && keyArray_->isVisible())) {
        return;
    }
    if (keyArray_ == nullptr) {
        keyArray_ = std::make_unique<CKeyArrayDialog>(&window_);
    }
    const PellumConfig& config = *PellumConfig::GetInstance();
    keyArray_->Show(*builder, Point(config.keyArrayWindowX, config.keyArrayWindowY));
}

void ProgramShell::HideWindows() {
    if (keyArray_ != nullptr && keyArray_->isVisible()) {
        // The place is read before the chart is hidden; when none is returned, the stored one
        // stays.
        if (const std::optional<Point> at = keyArray_->GetWindowPosition()) {
            PellumConfig& config = *PellumConfig::GetInstance();
            config.keyArrayWindowX = at->x;
            config.keyArrayWindowY = at->y;
        }
        keyArray_->hide();
    }
    window_.hide();
}

void ProgramShell::MinimizeWindow() {
    // The lambda runs later, on the window's thread, so it holds a guarded pointer that becomes
    // null if the window is destroyed first.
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
    // Runs directly on the calling thread, unlike the queued calls, so it belongs on the
    // user-interface thread.
    window_.setCursor(Qt::BlankCursor);
}

void ProgramShell::SetWindowTitle(const std::u16string& title) {
    QPointer<QWidget> window(&window_);
    // Converted before queuing, because the caller's string may be gone when the lambda runs.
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
