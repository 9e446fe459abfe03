// The game profiles' settings dialogs on Qt, installed for the profiles by the lobby window.
#pragma once

#include "lobby/GameProfileDialogs.h"

class QWidget;

// Runs each profile's dialog modally over `owner` (not owned; the lobby window). Installed with
// GameProfileDialogs::Install while the window lives. User-interface thread only.
class LobbyDialogsQt final : public GameProfileDialogs {
public:
    explicit LobbyDialogsQt(QWidget* owner) : owner_(owner) {}

    int RunQuellanDialog(int& radioChoice, const std::vector<std::u16string>& names,
                         std::u16string& chosenName) override;

private:
    QWidget* owner_;
};
