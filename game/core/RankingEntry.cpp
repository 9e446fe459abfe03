// One finished game of the local player in the local ranking: its values, total and check value.
#include "game/core/RankingEntry.h"

#include "common/foundation/CRC.h"
#include "common/foundation/basic_imemorystream.h"
#include "game/core/GameMessage.h"
#include "game/input/InputMethod.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// A 32-bit product that wraps instead of overflowing.
int WrapMultiply(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

void AppendBigEndian(std::string& bytes, int value) {
    const auto v = static_cast<std::uint32_t>(value);
    bytes.push_back(static_cast<char>(v >> 24));
    bytes.push_back(static_cast<char>(v >> 16));
    bytes.push_back(static_cast<char>(v >> 8));
    bytes.push_back(static_cast<char>(v));
}

} // namespace

int RankingEntry::GetTotal() const {
    int d = WrapMultiply(speed, accuracy);
    if (complete < 30) {
        d = WrapMultiply(d, complete) / 30;
    }
    const double factor = inputMethod != nullptr ? inputMethod->GetFactor() : 1.0;
    const double total = std::trunc(factor * d);
    if (!(total >= static_cast<double>(INT_MIN) && total <= static_cast<double>(INT_MAX))) {
        return INT_MIN;
    }
    return static_cast<int>(total);
}

int RankingEntry::GetCheck(int total) const {
    std::string bytes;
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
