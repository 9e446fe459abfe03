// The input method of NICOLA thumb shift and its chord translation.
#include "input/InputMethodNICOLA.h"

#include "input/InputAutomatonBuilderNICOLA.h"
#include "input/InputMethodCustomNICOLA.h"
#include "input/InputStringBuilderKana.h"

namespace {
// Translate lets presses of these two keys past the chord machine; their releases still reach it.
constexpr KeyCode kEnter = 0x1C;
constexpr KeyCode kEscape = 0x01;
} // namespace

class InputMethodNICOLA::StateNone final : public InputMethodNICOLA::State {
public:
    const State* Handle(InputMethodNICOLA& m, const KeyEvent& e, std::vector<KeyEvent>& out) const override;
};
class InputMethodNICOLA::StateChar final : public InputMethodNICOLA::State {
public:
    const State* Handle(InputMethodNICOLA& m, const KeyEvent& e, std::vector<KeyEvent>& out) const override;
};
class InputMethodNICOLA::StateSS final : public InputMethodNICOLA::State {
public:
    const State* Handle(InputMethodNICOLA& m, const KeyEvent& e, std::vector<KeyEvent>& out) const override;
};
class InputMethodNICOLA::StateSSChar final : public InputMethodNICOLA::State {
public:
    const State* Handle(InputMethodNICOLA& m, const KeyEvent& e, std::vector<KeyEvent>& out) const override;
};

namespace {
// Stateless, shared for the whole run: a change of state allocates nothing.
const InputMethodNICOLA::StateNone kNone;
const InputMethodNICOLA::StateChar kChar;
const InputMethodNICOLA::StateSS kSS;
const InputMethodNICOLA::StateSSChar kSSChar;
} // namespace

// Waits for a first key. Releases are ignored here, since they belong to keys that already came
// out or bypassed the machine. A press is only recorded; nothing is emitted until a later record
// settles whether it is part of a chord.
const InputMethodNICOLA::State* InputMethodNICOLA::StateNone::Handle(InputMethodNICOLA& m, const KeyEvent& e,
                                                                     std::vector<KeyEvent>& out) const {
    (void)out;
    const bool pressed = e.IsPressed();
    if (m.IsThumb(e.key)) {
        if (!pressed) {
            return &kNone;
        }
        m.PressThumb(e.key);
        return &kSS;
    }
    if (!pressed) {
        return &kNone;
    }
    m.PressCharacter(e.key);
    return &kChar;
}

const InputMethodNICOLA::State* InputMethodNICOLA::StateChar::Handle(InputMethodNICOLA& m, const KeyEvent& e,
                                                                     std::vector<KeyEvent>& out) const {
    const bool pressed = e.IsPressed();
    if (m.IsThumb(e.key)) {
        if (!pressed) {
            return &kChar;
        }
        // With the character down at 1000, a thumb at 1150 makes a chord (150 < 200). A thumb at
        // 1200 is too late: the character comes out plain and the thumb waits alone.
        if (m.WithinWindow(m.charTime_)) {
            m.PressThumb(e.key);
            return &kSSChar;
        }
        Emit(e, m.pendingChar_, out);
        m.PressThumb(e.key);
        return &kSS;
    }
    if (pressed) {
        // Must come before PressCharacter, which overwrites pendingChar_; otherwise the first
        // character would be lost.
        Emit(e, m.pendingChar_, out);
        m.PressCharacter(e.key);
        return &kChar;
    }
    // Only the release of the pending key ends the wait. In fast typing the previous key is often
    // released after the next one goes down, and that must not settle the new character.
    if (e.key == m.pendingChar_) {
        Emit(e, m.pendingChar_, out);
        return &kNone;
    }
    return &kChar;
}

const InputMethodNICOLA::State* InputMethodNICOLA::StateSS::Handle(InputMethodNICOLA& m, const KeyEvent& e,
                                                                   std::vector<KeyEvent>& out) const {
    (void)out;
    const bool pressed = e.IsPressed();
    if (m.IsThumb(e.key)) {
        if (!pressed) {
            return &kNone; // a thumb key alone types nothing
        }
        m.PressThumb(e.key); // the earlier thumb is dropped
        return &kSS;
    }
    // A character released now was pressed before the thumb and has already been dealt with, so
    // the thumb keeps waiting.
    if (!pressed) {
        return &kSS;
    }
    // When the character comes too late, the thumb is dropped without output and the character
    // waits alone for another thumb.
    const bool chord = m.WithinWindow(m.thumbTime_);
    m.PressCharacter(e.key);
    return chord ? static_cast<const State*>(&kSSChar) : &kChar;
}

const InputMethodNICOLA::State* InputMethodNICOLA::StateSSChar::Handle(InputMethodNICOLA& m,
                                                                       const KeyEvent& e,
                                                                       std::vector<KeyEvent>& out) const {
    const bool pressed = e.IsPressed();
    if (m.IsThumb(e.key)) {
        // Emitted before PressThumb, because ChordCode reads thumbIsLeft_ and the new thumb may be
        // the other one.
        Emit(e, m.ChordCode(), out);
        if (!pressed) {
            return &kNone;
        }
        m.PressThumb(e.key);
        return &kSS;
    }
    // The release of any character key completes the chord, even of one that is not pending.
    if (!pressed) {
        Emit(e, m.ChordCode(), out);
        return &kNone;
    }
    // A third key: pair the thumb with the nearer character.
    if (m.thumbTime_ <= m.charTime_) {
        Emit(e, m.ChordCode(), out);
        m.PressCharacter(e.key);
        return &kChar;
    }
    // From here the order was character, thumb, new key, so both characters may claim the thumb.
    const std::uint32_t sinceThumb = m.now_ - m.thumbTime_;
    // The new key is outside the thumb's window, which leaves the pending character as the only
    // partner.
    if (sinceThumb >= kChordWindow) {
        Emit(e, m.ChordCode(), out);
        m.PressCharacter(e.key);
        return &kChar;
    }
    // Character at 1000, thumb at 1150, new key at 1200: 150 > 50, so the first character comes
    // out plain and the thumb goes to the new key. With the new key at 1300 the distances tie at
    // 150, and the pending character keeps the thumb.
    if (m.thumbTime_ - m.charTime_ > sinceThumb) {
        Emit(e, m.pendingChar_, out);
        m.PressCharacter(e.key);
        return &kSSChar;
    }
    Emit(e, m.ChordCode(), out);
    m.PressCharacter(e.key);
    return &kChar;
}

InputMethodNICOLA::InputMethodNICOLA(platform::Clock& clock) : clock_(clock), state_(&kNone) {}

std::unique_ptr<InputCustom> InputMethodNICOLA::CreateInputCustom() const {
    return std::make_unique<InputCustom>();
}

std::unique_ptr<InputStringBuilder> InputMethodNICOLA::CreateInputStringBuilder() const {
    return std::make_unique<InputStringBuilderKana>();
}

std::unique_ptr<InputAutomatonBuilder> InputMethodNICOLA::CreateAutomatonBuilder() const {
    return std::make_unique<InputAutomatonBuilderNICOLA>();
}

std::unique_ptr<InputMethodCustom> InputMethodNICOLA::CreateInputMethodCustom() const {
    return std::make_unique<InputMethodCustomNICOLA>();
}

// Expects a key that passed IsThumb: whatever is not the left thumb counts as right. If both
// thumbs have the same code, it counts as left.
void InputMethodNICOLA::PressThumb(KeyCode key) {
    thumbIsLeft_ = key == leftThumb_;
    thumbTime_ = now_;
}

void InputMethodNICOLA::PressCharacter(KeyCode key) {
    charTime_ = now_;
    pendingChar_ = key;
}

// Replaces only the key. The other fields come from the record being handled, which can belong to
// a later key than the one that typed the character.
void InputMethodNICOLA::Emit(const KeyEvent& event, KeyCode key, std::vector<KeyEvent>& out) {
    KeyEvent copy = event;
    copy.key = key;
    out.push_back(copy);
}

// Refreshes the thumb keys, filters out Shift and the bypassing presses, then gives the record to
// the current state. A call returns at most one record, and an empty result means that nothing is
// settled yet.
std::vector<KeyEvent> InputMethodNICOLA::Translate(const InputMethodCustom* settings, KeyEvent event) {
    // A null pointer also fails this cast and takes the defaults below.
    if (const auto* nicola = dynamic_cast<const InputMethodCustomNICOLA*>(settings)) {
        rightThumb_ = nicola->GetRightThumbKey();
        leftThumb_ = nicola->GetLeftThumbKey();
    } else {
        rightThumb_ = InputMethodCustomNICOLA::kDefaultRight;
        leftThumb_ = InputMethodCustomNICOLA::kDefaultLeft;
    }
    std::vector<KeyEvent> out;
    const bool pressed = event.IsPressed();
    if (event.key == kLeftShift) {
        leftShift_ = pressed;
        return out;
    }
    if (event.key == kRightShift) {
        rightShift_ = pressed;
        return out;
    }
    if (pressed) {
        KeyCode folded = 0;
        // Tested before the keypad, so a keypad key pressed with Shift keeps its own code plus the
        // shift bit and is not folded.
        if (leftShift_ || rightShift_) {
            Emit(event, event.key | kKeyShift, out);
            return out;
        }
        if (FoldKeypad(event.key, folded)) {
            Emit(event, folded, out);
            return out;
        }
        if (event.key == kEnter || event.key == kEscape) {
            Emit(event, event.key, out);
            return out;
        }
    }
    // Read once and before Handle, because PressThumb, PressCharacter and WithinWindow all use
    // now_ and must agree on the time of this record.
    now_ = clock_.Now();
    state_ = state_->Handle(*this, event, out);
    return out;
}

void InputMethodNICOLA::ResetKeyState() {
    InputMethod::ResetKeyState();
    // The old times and pending character can stay: each state reads only values that were written
    // on the way into it.
    state_ = &kNone;
}
