// The game program's side of the engine: its set-up steps, message boxes, lobby notice, keyboard
// chart and main window.
#pragma once

#include "game/core/GameShell.h"

#include <memory>
#include <string>

class CKeyArrayDialog;
class QWidget;

// Made by the main frame (user-interface thread) with the frame as the main window; outlives the
// game application. Calls that the engine makes from other threads (MinimizeWindow,
// SetWindowTitle) are queued to the window.
class ProgramShell final : public GameShell {
public:
    // The caption of the game's message boxes.
    static constexpr char16_t kCaption[] = u"Quellan";

    // `window`: the main window, which must outlive this object.
    explicit ProgramShell(QWidget& window);
    ~ProgramShell() override;

    // The set-up chain's own steps: the game-mode dialog and the settings sheet.
    CState* GetGameModeStep() override;
    CState* GetSettingsStep() override;
    CKeyArrayDialog* GetKeyArray() const { return keyArray_.get(); }
    // A modal box with an OK button, captioned "Quellan", over the main window.
    void ShowMessage(const std::u16string& text) override;
    void NotifyGameStart(int lobbyWindow) override;
    // The keyboard chart beside the game window, at the stored KeyArrayWindowX/Y.
    void ShowKeyArray(InputAutomatonBuilder* builder) override;
    // The chart's place kept in the settings and the chart hidden, then the main window hidden.
    void HideWindows() override;
    void MinimizeWindow() override;
    void HideCursor() override;
    void SetWindowTitle(const std::u16string& title) override;

private:
    QWidget& window_;
    // Made at its first showing, a tool window of the main window.
    std::unique_ptr<CKeyArrayDialog> keyArray_;
};
