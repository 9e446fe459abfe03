// The settings dialogs of the game profiles as the profiles see them: the installed implementation.
#include "lobby/GameProfileDialogs.h"

#include <atomic>

namespace {

std::atomic<GameProfileDialogs*> g_dialogs{nullptr};

} // namespace

void GameProfileDialogs::Install(GameProfileDialogs* dialogs) {
    g_dialogs = dialogs;
}

GameProfileDialogs* GameProfileDialogs::Get() {
    return g_dialogs;
}
