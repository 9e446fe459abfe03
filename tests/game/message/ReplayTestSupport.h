// Byte helpers for building replay contents by hand, an independent CRC-16/X-25, and the
// records a holder yields.
#pragma once

#include "game/message/MessageHolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace replay_test {

inline std::string BigEndian(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

inline std::string LittleEndian(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// CRC-16/X-25 computed bit by bit, apart from the table-driven one under test.
inline int Crc16X25(const std::string& bytes) {
    unsigned int crc = 0xFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0x8408 : crc >> 1;
        }
    }
    return static_cast<int>(crc ^ 0xFFFF);
}

// A record as the file lays it out: header big-endian, fields little-endian.
inline std::string Record(std::int32_t sender, std::int32_t kind,
                          std::initializer_list<std::int32_t> fields) {
    std::string bytes =
        BigEndian(sender) + BigEndian(kind) + BigEndian(static_cast<std::int32_t>(fields.size() * 4));
    for (std::int32_t field : fields) {
        bytes += LittleEndian(field);
    }
    return bytes;
}

// The content with its check value appended.
inline std::string WithCheck(const std::string& content) {
    return content + BigEndian(Crc16X25(content));
}

struct Entry {
    int sender;
    GameMessage message;
};

// Every record the holder's iterator yields, in order.
inline std::vector<Entry> Drain(MessageHolder& holder) {
    std::vector<Entry> entries;
    int sender = 0;
    while (const GameMessage* message = holder.Next(sender)) {
        entries.push_back({sender, *message});
    }
    return entries;
}

} // namespace replay_test
