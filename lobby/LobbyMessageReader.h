// Reads the lobby server's lines and messages from a byte stream, within fixed limits.
#pragma once

#include "lobby/LobbyMessage.h"

#include <cstddef>
#include <functional>
#include <string>

// Takes two bytes (one UTF-16 big-endian unit) at a time from its source. Every limit is checked
// before the data is kept, so no server can make the reader hold more than about
// kMaxMessageUnits units, and the stream stays in step after an oversized line or message: the
// rest of it is read and dropped. One thread at a time; the source's exceptions pass through.
class LobbyMessageReader final {
public:
    // Units kept of one line; the rest of a longer line is dropped.
    static constexpr size_t kMaxLineUnits = 16384;
    // The largest argument count read; a larger count reads no argument at all.
    static constexpr int kMaxArguments = 1 << 18;
    // Units kept of one message in all (command and arguments).
    static constexpr size_t kMaxMessageUnits = 1 << 22;

    // Fills `buffer` with `count` bytes and returns `count`, or returns fewer when the stream has
    // ended. May throw (a failed receive).
    using Source = std::function<int(char* buffer, int count)>;

    explicit LobbyMessageReader(Source source) : source_(std::move(source)) {}

    // Reads one line: the units up to the first CR, then one more unit, dropped unseen. Keeps at
    // most kMaxLineUnits units in `line` and sets `cut` when there were more. False when the
    // stream ends before the line does.
    bool ReadLine(std::u16string& line, bool& cut);

    // Reads one message: the command line, the count line, then `count` argument lines. A count
    // above kMaxArguments is refused before any argument is read: the message comes back
    // incomplete with no arguments, and the lines after it are read as the next message. A cut
    // line, or a message beyond kMaxMessageUnits, is read to its end but makes the message
    // incomplete. False when the stream ends before the message does.
    bool ReadMessage(LobbyMessage& message);

private:
    // One unit, or false at the end of the stream.
    bool ReadUnit(char16_t& unit);

    Source source_;
};
