// What the lobby knows of one game it launches: names, players, the texts it sends about the user,
// the level comparison, its settings dialog and its own settings section.
#pragma once

#include <string>

class ApplicationConfig;

// Made by a GameProfileFactory and owned by it. GetLevelText and GetGameVersion read the disk at
// every call and may run on any thread (the connection asks for them on its threads); Customize,
// Load and Save run on the user-interface thread. No operation fails: what cannot be read gives
// an empty text.
class GameProfile {
public:
    GameProfile() = default;
    virtual ~GameProfile() = default;
    GameProfile(const GameProfile&) = delete;
    GameProfile& operator=(const GameProfile&) = delete;

    // The game's name in the lobby server's entries; also the name of the profile's settings
    // section.
    virtual std::u16string GetKeyName() = 0;
    virtual std::u16string GetDisplayName() = 0;
    // The game program's file name, without folder.
    virtual std::u16string GetProgramName() = 0;
    virtual int GetMaxPlayers() = 0;
    // The game information the lobby sends about the user (for a typing game, the user's level).
    virtual std::u16string GetLevelText() = 0;
    // The version text of the game program; empty when there is none.
    virtual std::u16string GetGameVersion() = 0;
    // Shows the profile's settings dialog; changes only the profile's settings in memory. The base
    // has none.
    virtual void Customize() {}
    // Orders two game information texts for sorting: -1, 0 or 1. The base compares code unit by
    // code unit as unsigned 16-bit values; a text that is a prefix of the other comes first.
    virtual int CompareLevel(const std::u16string& a, const std::u16string& b);
    // Reads and writes the profile's settings in its own section of the lobby's store.
    virtual void Load(ApplicationConfig& config) = 0;
    virtual void Save(ApplicationConfig& config) = 0;
};
