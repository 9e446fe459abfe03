// The messages that the local and the computer player build alike.
#include "game/core/PlayerSender.h"

#include "common/wordstore/Word.h"
#include "input/InputCustom.h"
#include "input/InputMethod.h"
#include "input/InputMethodCustom.h"

#include <algorithm>

namespace {

// The byte form of a settings or preferences object (GetSize, Save); none for a null object.
template <typename Settings> std::vector<std::uint8_t> SavedBytes(const Settings* settings) {
    std::vector<std::uint8_t> bytes;
    if (settings == nullptr) {
        return bytes;
    }
    // A negative size would turn into a huge unsigned value in the resize below.
    const int size = std::max(settings->GetSize(), 0);
    bytes.resize(static_cast<std::size_t>(size));
    int length = 0;
    settings->Save(bytes.data(), length);
    // Save reports the length it wrote, and only that part is kept, never more than the buffer:
    // with size 10, length 4 keeps 4 bytes and length 12 keeps 10.
    bytes.resize(static_cast<std::size_t>(std::clamp(length, 0, size)));
    return bytes;
}

} // namespace

const GameMessage* PlayerSender::BuildWordMessage(const Word& word) {
    lastWord_ = GameMessage::BuildWord(word.GetKanji(), word.GetHira());
    // Points into the member, so the next word message replaces what an earlier pointer shows.
    return &*lastWord_;
}

const GameMessage* PlayerSender::BuildPlayerInfoMessage() {
    const InputMethod* method = GetInputMethod();
    lastPlayerInfo_ =
        GameMessage::BuildPlayerInfo(GetHandicap(), GetLevel(), method != nullptr ? method->GetId() : 0,
                                     SavedBytes(GetInputMethodCustom()), SavedBytes(GetInputCustom()));
    return &*lastPlayerInfo_;
}

const GameMessage* PlayerSender::KeepAction(std::uint32_t now, int typingTime, std::vector<KeyCode> keys) {
    GameMessage::ActionFields fields;
    // Building does not advance this count, only TakeActions does, so actions built between two
    // takes carry the same frame number.
    fields.frame = GetFrame();
    fields.typingTime = typingTime;
    // Moves the message clock on to `now`, so call this once per action.
    fields.realTime = TakeRealTimeDelta(now);
    fields.keys = std::move(keys);
    lastAction_ = GameMessage::BuildAction(fields);
    return &*lastAction_;
}
