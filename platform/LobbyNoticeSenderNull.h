// The game's end of the notice channel when it was started without a lobby: sends nothing.
#pragma once

#include "platform/LobbyNoticeSender.h"

namespace platform {

class LobbyNoticeSenderNull final : public LobbyNoticeSender {
public:
    bool Send(std::string_view) override { return false; }
};

} // namespace platform
