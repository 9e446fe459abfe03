// One message of the lobby protocol, and the bytes of the messages the client writes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The stream carries UTF-16 big-endian code units in both directions, without byte-order mark.
// A message is a run of lines: the command, the number N of arguments in decimal, then N argument
// lines. The client ends every line it writes with LF alone (00 0A); the server ends its lines
// with CR LF, and the reader (LobbyMessageReader) takes a line up to its first CR (00 0D) and
// drops the one unit after it unseen, so a line may hold any unit but CR.
struct LobbyMessage {
    std::u16string command;
    // The count line read as a decimal number: leading blanks, an optional sign, digits; no digits
    // give 0. Zero or less means no argument lines.
    int count = 0;
    // The argument lines kept; argument 1 (as the protocol's tables count) is arguments[0].
    std::vector<std::u16string> arguments;
    // False when the message went beyond the reader's limits (a line, the count or the whole
    // message too long): its arguments are not all there, and it must not be acted on.
    bool complete = true;

    // Whether argument `n` (counted from 1) is there.
    bool Has(size_t n) const { return n >= 1 && n <= arguments.size(); }
    // Argument `n` counted from 1; throws std::out_of_range when Has(n) is false.
    const std::u16string& Argument(size_t n) const { return arguments.at(n - 1); }

    // The bytes of one message as the client writes it: `list` is the command then the arguments
    // (an empty list writes nothing); the count line is the number of arguments. Text holding an
    // LF would be read as two lines by the server: callers pass single-line texts.
    static std::string Encode(const std::vector<std::u16string>& list);
};
