// Makes the one game profile of the typing game Quellan.
#include "lobby/GameProfileFactoryQuellan.h"

GameProfile* GameProfileFactoryQuellan::Create() {
    std::call_once(built_, [this] { profile_ = std::make_unique<GameProfileQuellan>(); });
    return profile_.get();
}
