// One finished game of the local player in the local ranking: its values, total and check value.
#include "game/core/RankingEntry.h"

#include "common/foundation/CRC.h"
#include "common/foundation/basic_imemorystream.h"
#include "game/core/TotalPoint.h"
#include "game/message/GameMessage.h"
#include "input/InputMethod.h"

#include <cstdint>

namespace {

// Computes an entry's total and its check value from the fields. GetCheck lays the numbers out
// through AppendBigEndian, adds the name's bytes and runs the CRC over the whole, so this byte
// layout is part of the score file's format. Going through an unsigned value keeps negative
// numbers well defined: -1 becomes four bytes of FF.
void AppendBigEndian(std::string& bytes, int value) {
    const auto v = static_cast<std::uint32_t>(value);
    bytes.push_back(static_cast<char>(v >> 24));
    bytes.push_back(static_cast<char>(v >> 16));
    bytes.push_back(static_cast<char>(v >> 8));
    bytes.push_back(static_cast<char>(v));
}

} // namespace

int RankingEntry::GetTotal() const {
    return TotalPoint(speed, accuracy, complete, inputMethod != nullptr ? inputMethod->GetFactor() : 1.0);
}

int RankingEntry::GetCheck(int total) const {
    std::string bytes;
    // The order is fixed: swapping two values would change the check, and Ranking::Read would drop
    // the rows already saved.
    for (int value : {wordcrc, speed, accuracy, complete, date.year, date.month, date.day, date.hour,
                      date.minute, date.second, total, version}) {
        AppendBigEndian(bytes, value);
    }
    bytes += GameMessage::ToMessageText(name);
    imemorystream stream(bytes.data(), bytes.size());
    return CRC().Compute(stream);
}

int RankingEntry::GetInputMethodId() const {
    return inputMethod != nullptr ? inputMethod->GetId() : 0;
}
