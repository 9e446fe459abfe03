// What the game engine needs of the program around it: the set-up dialogs, message boxes, the
// lobby's start notice, the keyboard chart and the main window.
#pragma once

#include <string>

class CState;
class InputAutomatonBuilder;

// The program (its frame and dialogs) implements this and hands it to the application, which
// keeps it without owning it; it must outlive the application. Headless runs use GameShellNull.
class GameShell {
public:
    GameShell() = default;
    GameShell(const GameShell&) = delete;
    GameShell& operator=(const GameShell&) = delete;
    virtual ~GameShell() = default;

    // The first steps of the set-up chain: the game-mode dialog and the settings sheet
    // (process-wide steps, owned by the program). Null when the program has none: the chain then
    // ends there. Main window's thread.
    virtual CState* GetGameModeStep() = 0;
    virtual CState* GetSettingsStep() = 0;

    // A modal message box with `text`, returning when the user closed it. Main window's thread.
    virtual void ShowMessage(const std::u16string& text) = 0;

    // Tells the lobby window `lobbyWindow` (the decimal id the lobby gave on the command line,
    // never 0) that a round starts ("gamestart"). Waits a bounded time at most. Main window's
    // thread.
    virtual void NotifyGameStart(int lobbyWindow) = 0;

    // Shows the keyboard chart, filled from `builder` (the local player's automaton builder),
    // unless it is shown already, and gives the keyboard focus back to the game window. Main
    // window's thread.
    virtual void ShowKeyArray(InputAutomatonBuilder* builder) = 0;

    // At shut-down, while the game threads still run: the keyboard chart's place kept in the
    // settings (KeyArrayWindowX, KeyArrayWindowY) when it is shown, the chart and the main window
    // hidden. Main window's thread.
    virtual void HideWindows() = 0;

    // Minimises the main window (Alt+Tab in full screen). Input thread: queued to the window.
    virtual void MinimizeWindow() = 0;
    // Hides the mouse cursor over the game window (full screen). Main window's thread.
    virtual void HideCursor() = 0;
    // Sets the main window's title. Any thread: queued to the window.
    virtual void SetWindowTitle(const std::u16string& title) = 0;
};
