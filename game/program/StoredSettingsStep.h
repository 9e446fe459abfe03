// The settings step while the program has no settings sheet: the stored settings as they are.
#pragma once

#include "game/core/CState.h"

// Prepares the chosen play with the settings read at start-up, as the sheet's OK does: the word
// list loaded, then for a replay the replay started; for single play the host role taken, the
// round of the player and (setting CPU) the computer started, the player settings applied and
// the keyboard chart shown when configured. Network play needs the session search and the player
// list, which this program does not have yet: the step ends the set-up there (false). Main
// window's thread; what the application's operations throw leaves it.
class StoredSettingsStep final : public CState {
public:
    bool Run(PellumApplication& application) override;
};
