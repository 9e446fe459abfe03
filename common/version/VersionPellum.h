// The game's own version: 203, the version of its messages, replays and key tables.
#pragma once

#include "common/version/Version.h"

class VersionPellum final : public Version {
public:
    static constexpr int kCurrent = 203;

    VersionPellum() : Version(kCurrent) {}
};
