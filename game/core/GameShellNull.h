// The program around the engine when there is none: no dialogs, no window, messages to the log.
#pragma once

#include "game/core/GameShell.h"

// For headless runs and tests. No set-up step (a headless program derives and gives its own),
// message box texts written to the log at level 2 ("Application: " + text), nothing else done.
class GameShellNull : public GameShell {
public:
    CState* GetGameModeStep() override { return nullptr; }
    CState* GetSettingsStep() override { return nullptr; }
    void ShowMessage(const std::u16string& text) override;
    void NotifyGameStart(int lobbyWindow) override { (void)lobbyWindow; }
    void ShowKeyArray(InputAutomatonBuilder* builder) override { (void)builder; }
    void HideWindows() override {}
    void MinimizeWindow() override {}
    void HideCursor() override {}
    void SetWindowTitle(const std::u16string& title) override { (void)title; }
};
