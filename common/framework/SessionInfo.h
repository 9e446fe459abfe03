// One session that a peer-session search found: its description, its addresses and when it
// last answered.
#pragma once

#include "platform/session/SessionAddress.h"
#include "platform/session/SessionTypes.h"

#include <cstdint>
#include <memory>
#include <string>

// Owned by the DirectPlay part's session list and changed only under its "EnumHost" guard. The
// description is this entry's own copy of the host's, its session-name pointer pointing at
// `descriptionName` (null when the host gave no name).
struct SessionInfo {
    std::unique_ptr<platform::session::DPN_APPLICATION_DESC> description;
    std::u16string descriptionName;
    // Where to connect to, and the local device the answer came in on.
    std::unique_ptr<platform::session::SessionAddress> hostAddress;
    std::unique_ptr<platform::session::SessionAddress> deviceAddress;
    // The session name, at most 259 characters.
    std::u16string name;
    // The clock's milliseconds at the latest answer.
    uint32_t lastSeen = 0;
    // False once the entry has expired; an entry that is not valid stays and is reused.
    bool valid = false;
};
