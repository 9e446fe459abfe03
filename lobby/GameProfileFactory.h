// Makes the game profile of one game.
#pragma once

class GameProfile;

// Registered in the GameProfileManager, which owns it.
class GameProfileFactory {
public:
    GameProfileFactory() = default;
    virtual ~GameProfileFactory() = default;
    GameProfileFactory(const GameProfileFactory&) = delete;
    GameProfileFactory& operator=(const GameProfileFactory&) = delete;

    // The factory's profile, never null; owned by the factory and valid while it lives. Any thread.
    virtual GameProfile* Create() = 0;
};
