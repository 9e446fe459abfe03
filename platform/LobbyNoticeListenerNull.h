// The lobby's end of the notice channel when there is none: id 0, nothing ever arrives.
#pragma once

#include "platform/LobbyNoticeListener.h"

namespace platform {

class LobbyNoticeListenerNull final : public LobbyNoticeListener {
public:
    int Id() const override { return 0; }
};

} // namespace platform
