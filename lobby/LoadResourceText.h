// The lobby program's own texts by number, in Japanese and English.
#pragma once

#include <string>

// The text of the lobby's string `number` in the user's interface language (the same choice as
// the common message library's, resource/TextTable.h); a number without a text gives
// "Can't find message.". Any thread.
std::u16string LoadResourceText(unsigned int number);

// Numbers of the lobby's strings that the connection, the profiles and the settings use.
enum LobbyString : unsigned int {
    kLobbyStringInputMethod0 = 138, // 138 to 142: the input methods' names, by id 0 to 4
    kLobbyStringFontName = 143,     // the default chat font face
    kLobbyStringNoServer = 158,     // a server entry without host and port
    kLobbyStringNoMember = 159,     // a handle the member list does not hold
    kLobbyStringNoRoom = 160,       // a room name the room list does not hold
    kLobbyStringLoginFailed = 161,  // the connection to the server cannot be made
    kLobbyStringAway = 162,         // the status while the user is away
    kLobbyStringHosts = 163,        // handle + 163: the member offers a match
    kLobbyStringConnects = 164,     // handle + 164 + host + 165: the member joins a host's match
    kLobbyStringConnectsEnd = 165,
    kLobbyStringJoins = 166, // handle + 166 [+ 167 + room + 168] + 169: joined a room
    kLobbyStringJoinsTo = 167,
    kLobbyStringJoinsRoomEnd = 168,
    kLobbyStringJoinsEnd = 169,
    kLobbyStringQuits = 170, // handle + 170 + room + 171: left a room
    kLobbyStringQuitsEnd = 171,
    kLobbyStringDisconnected = 172, // a read or write on the connection failed
    kLobbyStringVersionTag = 173,   // the protocol's version tag, "006j" or "006e"
};
