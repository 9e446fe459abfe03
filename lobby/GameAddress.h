// The check of a host address that the lobby server names for joining a match.
#pragma once

#include <string>

// The lobby hands the address to the game program as one argument. Only a plain network address
// passes: a host name (letters, digits, "-" and ".", labels of 1 to 63 characters not starting or
// ending with "-"), an IPv4 literal, or an IPv6 literal (in square brackets when a port follows),
// optionally followed by ":" and a port from 1 to 65535. Nothing else: no blanks or other
// characters, nothing that starts with "/" or "-" (which the game would take for an option).
class GameAddress final {
public:
    static bool IsAcceptable(const std::u16string& address);
};
