// The input method of NICOLA thumb shift (id 2), with its chord translation.
#pragma once

#include "input/InputMethod.h"
#include "platform/Clock.h"

#include <cstdint>

// A character key and a thumb key make one chord when the second goes down less than 200 ms
// after the first; the chord comes out as the character's code with 0x200 (left thumb) or 0x400
// (right thumb), a character alone as its plain code. A key may come out only at a later record,
// when the next key goes down or up. Keys with Shift, keypad keys, Enter and Escape bypass the
// chords. The thumb keys are read from the player's InputMethodCustomNICOLA at every call (other
// settings, or none, mean 123 and 121). Time is the injected clock read when a record is handled,
// in wrapping milliseconds; the record's own time stamp is not used.
class InputMethodNICOLA final : public InputMethod {
public:
    static constexpr int kId = 2;
    // Two keys closer in time than this many milliseconds make a chord.
    static constexpr std::uint32_t kChordWindow = 200;

    // `clock` must outlive the method.
    explicit InputMethodNICOLA(platform::Clock& clock = platform::SystemClock());

    int GetId() const override { return kId; }
    std::u16string GetName() const override { return u"NICOLA"; }
    std::unique_ptr<InputCustom> CreateInputCustom() const override;
    std::unique_ptr<InputStringBuilder> CreateInputStringBuilder() const override;
    std::unique_ptr<InputAutomatonBuilder> CreateAutomatonBuilder() const override;
    std::unique_ptr<InputMethodCustom> CreateInputMethodCustom() const override;
    double GetFactor() const override { return 1.7; }

    std::vector<KeyEvent> Translate(const InputMethodCustom* settings, KeyEvent event) override;
    // Also drops a pending character or thumb: back to nothing pending.
    void ResetKeyState() override;

    // One state of the chord machine; the four states are stateless shared objects, the chord
    // context lives in the method.
    class State {
    public:
        virtual ~State() = default;
        // Handles one record (not a Shift key) and returns the next state; emitted records are
        // appended to `out`.
        virtual const State* Handle(InputMethodNICOLA& method, const KeyEvent& event,
                                    std::vector<KeyEvent>& out) const = 0;
    };
    class StateNone;   // nothing pending
    class StateChar;   // a character key pending
    class StateSS;     // a thumb key pending
    class StateSSChar; // a thumb key and a character key pending

private:
    bool IsThumb(KeyCode key) const { return key == leftThumb_ || key == rightThumb_; }
    // Records which thumb went down, and when.
    void PressThumb(KeyCode key);
    void PressCharacter(KeyCode key);
    KeyCode ChordCode() const { return pendingChar_ | (thumbIsLeft_ ? kKeyLeftThumb : kKeyRightThumb); }
    static void Emit(const KeyEvent& event, KeyCode key, std::vector<KeyEvent>& out);
    bool WithinWindow(std::uint32_t since) const { return now_ - since < kChordWindow; }

    platform::Clock& clock_;
    const State* state_;
    KeyCode leftThumb_ = 123;
    KeyCode rightThumb_ = 121;
    bool thumbIsLeft_ = true;
    std::uint32_t charTime_ = 0;
    std::uint32_t thumbTime_ = 0;
    KeyCode pendingChar_ = 0;
    // The clock reading for the record being handled.
    std::uint32_t now_ = 0;
};
