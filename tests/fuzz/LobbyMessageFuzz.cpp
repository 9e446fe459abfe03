// Fuzz target: the lobby server's byte stream, read into lines and messages and handled by the
// lobby connection as its receive thread does. Nothing may crash or read past a message, and the
// reader's limits must hold.
#include "lobby/IdleSource.h"
#include "lobby/LobbyConnect.h"
#include "lobby/LobbyMessageReader.h"
#include "platform/myexception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// No idle detection: the keep-alive thread never runs here anyway.
class NoIdle final : public IdleSource {
public:
    bool IsLoaded() const override { return false; }
    void SetHook() override {}
    void FreeHook() override {}
    std::optional<uint32_t> GetIdle() override { return std::nullopt; }
};

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LobbyConnect connect(std::make_unique<NoIdle>(), {});
    connect.SetHandle(u"me");
    connect.SetIgnoreList({u"troll"});
    size_t at = 0;
    LobbyMessageReader reader([&](char* buffer, int count) {
        const size_t n = std::min(static_cast<size_t>(count), size - at);
        std::memcpy(buffer, data + at, n);
        at += n;
        return static_cast<int>(n);
    });
    LobbyMessage message;
    while (reader.ReadMessage(message)) {
        Check(message.command.size() <= LobbyMessageReader::kMaxLineUnits);
        Check(message.complete || message.arguments.empty());
        Check(message.arguments.size() <= static_cast<size_t>(std::max(message.count, 0)));
        size_t units = message.command.size();
        for (const std::u16string& argument : message.arguments) {
            Check(argument.size() <= LobbyMessageReader::kMaxLineUnits);
            units += argument.size();
        }
        Check(units <= LobbyMessageReader::kMaxMessageUnits);
        try {
            connect.HandleMessage(message);
        } catch (const myexception&) {
            // Unknown members and rooms, and "shutdown", end the receive thread: so here.
            break;
        }
        if (message.complete && message.command == u"disconnected") {
            Check(connect.CopyMembers().empty() && connect.CopyRooms().empty());
        }
    }
    return 0;
}
