// One entry of the lobby's member list, as the server's messages fill it.
#pragma once

#include <string>

struct LobbyMember {
    // The handle equalled the user's own handle when the entry was made; a later rename of the
    // user does not move it.
    bool isMe = false;
    // The member's name in the lobby: the key of the list (exact, case-sensitive).
    std::u16string handle;
    // Colour of the member's chat lines: a Windows colour value, 0x00BBGGRR.
    int colour = 0;
    // The member offers a match.
    bool hosting = false;
    // The member joins another member's match (that member's handle is `connectedHost`).
    bool connecting = false;
    // The member's match has started.
    bool playing = false;
    // Status text (for example the away text).
    std::u16string status;
    // The text the member's game profile makes (the level text).
    std::u16string gameInformation;
    // Handle of the host whose match the member joins; empty when none.
    std::u16string connectedHost;
    // Version text of the member's game program.
    std::u16string gameVersion;

    bool operator==(const LobbyMember&) const = default;
};
