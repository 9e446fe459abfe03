// Makes the one game profile of the typing game Quellan.
#pragma once

#include "lobby/GameProfileFactory.h"
#include "lobby/GameProfileQuellan.h"

#include <memory>
#include <mutex>

class GameProfileFactoryQuellan final : public GameProfileFactory {
public:
    // The factory's GameProfileQuellan, built on the first call; every later call returns the same
    // object. Any thread.
    GameProfile* Create() override;

private:
    std::once_flag built_;
    std::unique_ptr<GameProfileQuellan> profile_;
};
