// The process's registry of game profile factories, in registration order.
#pragma once

#include "lobby/GameProfileFactory.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Built empty by the first GetInstance; LobbyConfig registers the game's factory when it is built
// and deletes the manager (with every factory and profile) when it goes. Safe from any thread.
class GameProfileManager final {
public:
    // The manager, built on the first call (again after DeleteInstance).
    static GameProfileManager& GetInstance();
    // Deletes the manager, its factories and their profiles; pointers to them become invalid.
    static void DeleteInstance();

    // Appends a factory and takes ownership of it.
    void Register(std::unique_ptr<GameProfileFactory> factory);
    // The first factory whose profile's key name equals `gameName` exactly; null when none does.
    GameProfileFactory* FindFactory(const std::u16string& gameName);
    // The registered factories in registration order; valid while the manager lives.
    std::vector<GameProfileFactory*> GetFactories();

private:
    GameProfileManager() = default;

    std::mutex mutex_;
    std::vector<std::unique_ptr<GameProfileFactory>> factories_;
};
