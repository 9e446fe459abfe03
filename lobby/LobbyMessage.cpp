// One message of the lobby protocol, and the bytes of the messages the client writes.
#include "lobby/LobbyMessage.h"

#include "common/foundation/KanjiConvert.h"
#include "common/foundation/StringHelper.h"

namespace {

// UTF-16 big-endian units of the line, then LF.
void AppendLine(std::string& bytes, const std::u16string& line) {
    bytes += ToNarrow(line, false);
    bytes += std::string("\0\n", 2);
}

} // namespace

std::string LobbyMessage::Encode(const std::vector<std::u16string>& list) {
    std::string bytes;
    if (list.empty()) {
        return bytes;
    }
    AppendLine(bytes, list.front());
    AppendLine(bytes, IntToString(static_cast<int>(list.size()) - 1));
    for (size_t i = 1; i < list.size(); ++i) {
        AppendLine(bytes, list[i]);
    }
    return bytes;
}
