// What the lobby knows of one game it launches: the base level comparison.
#include "lobby/GameProfile.h"

int GameProfile::CompareLevel(const std::u16string& a, const std::u16string& b) {
    // std::u16string compares char16_t, an unsigned type, unit by unit.
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
