// The game application as the steps of the set-up chain see it.
#pragma once

#include "game/shell/SetupStep.h"

class DirectPlay;

// The steps call these on the user-interface thread while the chain runs, before the game's
// threads exist. The game program implements it over its game application; tests give a
// recording one. Every operation may throw what the game application's own operation throws
// (a word list that cannot be read, a session that cannot be created).
class SetupApplication {
public:
    SetupApplication() = default;
    SetupApplication(const SetupApplication&) = delete;
    SetupApplication& operator=(const SetupApplication&) = delete;
    virtual ~SetupApplication() = default;

    // Stores the step that the chain runs next (kNone: the chain ends).
    virtual void SetNextStep(SetupStep step) = 0;
    // Whether the program was started by the lobby (option "lobby").
    virtual bool IsLobbyMode() const = 0;
    // The application's peer-session part: its service providers, the provider in use and the
    // port used when hosting.
    virtual DirectPlay& GetDirectPlay() = 0;

    // Replaces the word producer from the setting Word and loads it.
    virtual void CreateWordProducer() = 0;
    // Adds the user's own player to the replay that is about to play (setting ReplayLocal).
    virtual void AddReplayLocalPlayer() = 0;
    // Gives the local player and the computer players their configured handicap and methods.
    virtual void ApplyPlayerSettings() = 0;
    // Reads the replay file named by the setting ReplayName and starts playing it.
    virtual void StartReplay() = 0;
    // Becomes the host: creates the network session unless the game plays alone.
    virtual void HostSession() = 0;
    // Builds the roster of single play (with the computer player when configured) and starts it.
    virtual void StartSinglePlay() = 0;
    // Opens the keyboard chart when the settings ask for it.
    virtual void ShowKeyArray() = 0;
};
