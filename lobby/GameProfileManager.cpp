// The process's registry of game profile factories, in registration order.
#include "lobby/GameProfileManager.h"

#include "lobby/GameProfile.h"

namespace {

// Keeps one heap-built registry per process. g_instanceMutex guards the making and deleting of
// that object, while the object's own mutex_ guards its factory list, so a long lookup does not
// hold up GetInstance.
std::mutex g_instanceMutex;
GameProfileManager* g_instance = nullptr;

} // namespace

GameProfileManager& GameProfileManager::GetInstance() {
    std::lock_guard lock(g_instanceMutex);
    if (g_instance == nullptr) {
        g_instance = new GameProfileManager;
    }
    return *g_instance;
}

void GameProfileManager::DeleteInstance() {
    std::lock_guard lock(g_instanceMutex);
    delete g_instance;
    // Lets a later GetInstance build a fresh, empty manager, and makes a second DeleteInstance
    // harmless.
    g_instance = nullptr;
}

void GameProfileManager::Register(std::unique_ptr<GameProfileFactory> factory) {
    std::lock_guard lock(mutex_);
    factories_.push_back(std::move(factory));
}

GameProfileFactory* GameProfileManager::FindFactory(const std::u16string& gameName) {
    std::lock_guard lock(mutex_);
    for (const auto& factory : factories_) {
        // Create runs under mutex_, which is not recursive, so a factory's Create must not call
        // back into the manager.
        if (factory->Create()->GetKeyName() == gameName) {
            return factory.get();
        }
    }
    return nullptr;
}

std::vector<GameProfileFactory*> GameProfileManager::GetFactories() {
    std::lock_guard lock(mutex_);
    std::vector<GameProfileFactory*> factories;
    for (const auto& factory : factories_) {
        factories.push_back(factory.get());
    }
    return factories;
}
