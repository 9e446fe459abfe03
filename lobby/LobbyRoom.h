// One entry of the lobby's room list, as the server's messages fill it.
#pragma once

#include <string>
#include <vector>

struct LobbyRoom {
    // The room's name: the key of the list (exact, case-sensitive); the empty name is a valid room.
    std::u16string name;
    // The server flagged the room with "ON".
    bool hasPassword = false;
    // The members in the room, in the order in which they arrived.
    std::vector<std::u16string> handles;

    bool operator==(const LobbyRoom&) const = default;
};
