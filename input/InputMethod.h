// An input method: its identity, its key translation and the companion objects it makes.
#pragma once

#include "input/InputAutomatonBuilder.h"
#include "input/InputCustom.h"
#include "input/InputMethodCustom.h"
#include "input/InputStringBuilder.h"
#include "input/KeyCode.h"
#include "platform/KeyEvent.h"

#include <memory>
#include <string>
#include <vector>

using KeyEvent = platform::KeyEvent;

// One process-wide object per method (made by its factory). The creating operations return new
// objects that the caller owns and that are independent of the method and of each other.
// Translate and ResetKeyState keep the method's key state (Shift, NICOLA chords) and are called
// only by the input thread under the game's "Input" lock; the rest is constant and may be called
// from any thread.
class InputMethod {
public:
    static constexpr KeyCode kLeftShift = 0x2A;
    static constexpr KeyCode kRightShift = 0x36;

    InputMethod() = default;
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;
    virtual ~InputMethod() = default;

    // The method id (0 Qwerty, 1 JIS kana, 2 NICOLA, 3 50-on kana, 4 Dvorak): stored in settings,
    // score files and player information.
    virtual int GetId() const = 0;
    virtual std::u16string GetName() const = 0;
    // A new spelling-preference object: RomanCustom for romaji methods, the base otherwise.
    virtual std::unique_ptr<InputCustom> CreateInputCustom() const = 0;
    virtual std::unique_ptr<InputStringBuilder> CreateInputStringBuilder() const = 0;
    // A new builder with an empty dictionary; the caller fills it with Init.
    virtual std::unique_ptr<InputAutomatonBuilder> CreateAutomatonBuilder() const = 0;
    // New method settings with the defaults; the base makes settings without content.
    virtual std::unique_ptr<InputMethodCustom> CreateInputMethodCustom() const;
    // The factor by which the ranking weighs results typed with this method.
    virtual double GetFactor() const = 0;

    // Turns one keyboard record into the records of the key codes to type, in order (often none).
    // Output records copy the input's data, time stamp, sequence and application data. This
    // base: Shift keys set the Shift state and type nothing, releases type nothing, a press
    // carries 0x100 while a Shift key is down and keypad keys without Shift fold onto the main
    // keys. `settings` is the player's method settings (read only by NICOLA).
    virtual std::vector<KeyEvent> Translate(const InputMethodCustom* settings, KeyEvent event);

    // Forgets the keys held or pending (Shift, and NICOLA's chords): called when the keyboard is
    // acquired again after focus was lost, so that a release missed meanwhile leaves nothing stuck.
    virtual void ResetKeyState();

    // The main-keyboard code of a keypad key (NUMPAD0-9, ADD, SUBTRACT, MULTIPLY, DIVIDE, DECIMAL,
    // NUMPADENTER); false for any other code, and for any code with flag bits.
    static bool FoldKeypad(KeyCode key, KeyCode& folded);

protected:
    bool leftShift_ = false;
    bool rightShift_ = false;
};
