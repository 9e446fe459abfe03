// The user's per-desktop settings that the programs read as registry values.
#include "common/foundation/Registry.h"

#include "common/foundation/StringHelper.h"
#include "platform/KeyboardRepeatXkb.h"

#include <algorithm>
#include <cmath>

namespace {

// 250 ms steps: 0 is 250 ms, 3 is 1 s.
int DelayIndex(int delayMilliseconds) {
    // Rounds to the nearest step: 660 ms is 2.64 steps, rounded to 3, index 2. A 100 ms delay
    // gives -1, which the clamp raises to 0.
    const int index = static_cast<int>(std::lround(delayMilliseconds / 250.0)) - 1;
    return std::clamp(index, 0, 3);
}

// 0 is about 2.5 repeats a second, 31 about 30, evenly in between.
int SpeedIndex(int intervalMilliseconds) {
    // Keeps the division below from dividing by zero and treats no interval as the fastest rate.
    if (intervalMilliseconds <= 0) {
        return 31;
    }
    const double perSecond = 1000.0 / intervalMilliseconds;
    // Spreads 27.5 repeats a second over 31 steps: 40 ms is 25 a second, 22.5 * 31 / 27.5 = 25.4,
    // index 25.
    const int index = static_cast<int>(std::lround((perSecond - 2.5) * 31.0 / 27.5));
    return std::clamp(index, 0, 31);
}

} // namespace

// The source can be local because Open reads it once and keeps only the resulting texts.
Registry::Registry(const std::u16string& subkey) {
    platform::KeyboardRepeatXkb source;
    Open(subkey, source);
}

Registry::Registry(const std::u16string& subkey, platform::KeyboardRepeatSource& source) {
    Open(subkey, source);
}

void Registry::Open(const std::u16string& subkey, platform::KeyboardRepeatSource& source) {
    if (ToUpper(subkey) != u"CONTROL PANEL\\KEYBOARD") {
        throw registry_error();
    }
    const std::optional<platform::KeyboardRepeatTiming> timing = source.Read();
    if (!timing) {
        throw registry_error();
    }
    values_[u"KEYBOARDDELAY"] = IntToString(DelayIndex(timing->delayMilliseconds));
    values_[u"KEYBOARDSPEED"] = IntToString(SpeedIndex(timing->intervalMilliseconds));
    open_ = true;
}

// The reference points into values_, so it must not be used after Close clears the map.
const std::u16string& Registry::Find(const std::u16string& name) const {
    if (!open_) {
        throw registry_error();
    }
    const auto found = values_.find(ToUpper(name));
    if (found == values_.end()) {
        throw registry_error();
    }
    return found->second;
}

uint32_t Registry::GetDWORD(const std::u16string& name) {
    const std::u16string& text = Find(name);
    // Stored as UTF-16LE code units and a terminating NUL: two bytes each.
    if ((text.size() + 1) * 2 > 4) {
        // "3" takes 4 bytes and passes; "31" takes 6 and ends here, so two-digit speeds are
        // readable only through GetString.
        throw registry_error();
    }
    // The result is the character's code, not the number it spells: "2" gives 50. The NUL fills
    // the upper two bytes.
    return text.empty() ? 0u : static_cast<uint32_t>(text[0]);
}

std::u16string Registry::GetString(const std::u16string& name) {
    return Find(name);
}

void Registry::Close() {
    if (!open_) {
        throw registry_error();
    }
    open_ = false;
    values_.clear();
}
