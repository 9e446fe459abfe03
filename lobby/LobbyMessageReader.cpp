// Reads the lobby server's lines and messages from a byte stream, within fixed limits.
#include "lobby/LobbyMessageReader.h"

#include "common/foundation/StringHelper.h"

// Builds messages in layers: two source bytes make a unit, units up to CR make a line, and lines
// make a message. Each layer passes the end of the stream upward as false, while a broken limit
// only marks the message incomplete, so the caller can go on to the next one.
bool LobbyMessageReader::ReadUnit(char16_t& unit) {
    char bytes[2];
    if (source_(bytes, 2) < 2) {
        return false;
    }
    // Going through unsigned char keeps bytes from 0x80 up from sign-extending into the other
    // half: 30 42 gives 0x3042.
    unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                 static_cast<unsigned char>(bytes[1]));
    return true;
}

bool LobbyMessageReader::ReadLine(std::u16string& line, bool& cut) {
    line.clear();
    cut = false;
    char16_t unit = 0;
    while (ReadUnit(unit)) {
        if (unit == u'\r') {
            // The server ends its lines with CR LF: the unit after the CR goes unseen.
            return ReadUnit(unit);
        }
        if (line.size() < kMaxLineUnits) {
            line.push_back(unit);
        } else {
            cut = true;
        }
    }
    return false;
}

bool LobbyMessageReader::ReadMessage(LobbyMessage& message) {
    message = LobbyMessage{};
    bool cut = false;
    if (!ReadLine(message.command, cut)) {
        return false;
    }
    message.complete = !cut;
    std::u16string countLine;
    if (!ReadLine(countLine, cut)) {
        return false;
    }
    message.count = StringToInt(countLine);
    if (message.count > kMaxArguments) {
        message.complete = false;
        return true;
    }
    size_t total = message.command.size();
    std::u16string line;
    for (int i = 0; i < message.count; ++i) {
        if (!ReadLine(line, cut)) {
            return false;
        }
        total += line.size();
        // `total` counts kept units only, so a cut line adds 16384. Once false, `complete` stays
        // false and the remaining lines are read merely to reach the message's end.
        if (cut || total > kMaxMessageUnits) {
            message.complete = false;
        }
        if (message.complete) {
            message.arguments.push_back(line);
        }
    }
    if (!message.complete) {
        message.arguments.clear();
    }
    return true;
}
