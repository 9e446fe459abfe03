// The game application as the steps of the set-up chain see it.
#pragma once

#include "game/shell/SetupStep.h"

#include <atomic>
#include <string>
#include <vector>

class DirectPlay;

// The steps call these on the user-interface thread while the chain runs, before the game's
// threads exist, except where an operation names another thread (the player list's refresh
// thread). The game program uses PellumSetupApplication over its game application; tests give a
// recording one. Every operation may throw what the game application's own operation throws (a
// word list that cannot be read, a session that cannot be created).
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
    // port used when hosting. The session search calls its search operations on its own thread.
    virtual DirectPlay& GetDirectPlay() = 0;

    // The application's own play mode: a replay is played; the game runs without network.
    virtual void SetReplayMode(bool on) = 0;
    virtual void SetLocalPlay(bool on) = 0;

    // Replaces the word producer from the setting Word and loads it; a list that gives no word to
    // type throws PellumApplication::word_list_refused.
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
    // Ends the set-up of network play: the lobby told, every player waiting for the start, the
    // records read.
    virtual void StartSession() = 0;

    // ---- Read by the player list's refresh thread (any thread) ----

    // Appends the name of every player of the roster, in roster order.
    virtual void GetPlayerNames(std::vector<std::u16string>& names) = 0;
    // Sends this machine's game information to every peer.
    virtual void SendGameInfo() = 0;
    // The word list's id of this run.
    virtual int GetWordListCrc() const = 0;
    // Raised when a player came or went (and set by the player list so that its next showing
    // refreshes at once); cleared by the player list's refresh thread.
    virtual std::atomic<bool>& RosterChanged() = 0;
    // Raised when the game information changed; cleared by the refresh thread, which then sends
    // it to the peers.
    virtual std::atomic<bool>& SessionInfoChanged() = 0;
};
