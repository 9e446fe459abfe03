// The configuration records that Application fills and each device part's Init reads.
#pragma once

#include "platform/Guid.h"

#include <cstdint>
#include <variant>

// The display: full screen or windowed, the back surface's size in pixels, and the refresh rate
// in Hz (0 = the display's default).
struct DirectDrawConfig {
    bool fullScreen = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
};

// Direct3D: the same four fields as the display.
struct Direct3DConfig {
    bool fullScreen = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
};

// Keyboard and mouse: how many records each device buffers and each read returns at most.
struct DirectInputConfig {
    int32_t bufferSize = 0;
};

// Audio: no fields.
struct DirectAudioConfig {};

// The peer session: the application GUID that identifies the program's sessions, and the
// maximum number of players (0 = no limit).
struct DirectPlayConfig {
    platform::Guid applicationGuid;
    uint32_t maxPlayers = 0;
};

// One record of any part, as DirectX::Init takes it; each part accepts only its own kind.
using DirectXConfig =
    std::variant<DirectDrawConfig, Direct3DConfig, DirectInputConfig, DirectAudioConfig, DirectPlayConfig>;
