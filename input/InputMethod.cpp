// The input method base: key translation with Shift and keypad folding.
#include "input/InputMethod.h"

namespace {

struct Fold {
    KeyCode keypad;
    KeyCode main;
};

constexpr Fold kKeypad[] = {
    {0x52, 0x0B},  // NUMPAD0 -> 0
    {0x4F, 0x02},  // NUMPAD1 -> 1
    {0x50, 0x03},  // NUMPAD2 -> 2
    {0x51, 0x04},  // NUMPAD3 -> 3
    {0x4B, 0x05},  // NUMPAD4 -> 4
    {0x4C, 0x06},  // NUMPAD5 -> 5
    {0x4D, 0x07},  // NUMPAD6 -> 6
    {0x47, 0x08},  // NUMPAD7 -> 7
    {0x48, 0x09},  // NUMPAD8 -> 8
    {0x49, 0x0A},  // NUMPAD9 -> 9
    {0x4E, 0x127}, // ADD -> Shift+SEMICOLON, the plus sign on a Japanese layout
    {0x4A, 0x0C},  // SUBTRACT -> MINUS
    {0x37, 0x192}, // MULTIPLY -> Shift+COLON, the asterisk on a Japanese layout
    {0xB5, 0x35},  // DIVIDE -> SLASH
    {0x53, 0x34},  // DECIMAL -> PERIOD
    {0x9C, 0x1C},  // NUMPADENTER -> RETURN
};

} // namespace

std::unique_ptr<InputMethodCustom> InputMethod::CreateInputMethodCustom() const {
    return std::make_unique<InputMethodCustom>();
}

bool InputMethod::FoldKeypad(KeyCode key, KeyCode& folded) {
    for (const Fold& f : kKeypad) {
        if (f.keypad == key) {
            folded = f.main;
            return true;
        }
    }
    return false;
}

std::vector<KeyEvent> InputMethod::Translate(const InputMethodCustom* settings, KeyEvent event) {
    (void)settings;
    std::vector<KeyEvent> result;
    const bool pressed = event.IsPressed();
    if (event.key == kLeftShift) {
        leftShift_ = pressed;
        return result;
    }
    if (event.key == kRightShift) {
        rightShift_ = pressed;
        return result;
    }
    if (!pressed) {
        return result;
    }
    KeyCode key = event.key;
    if (leftShift_ || rightShift_) {
        key |= kKeyShift;
    }
    FoldKeypad(key, key);
    event.key = key;
    result.push_back(event);
    return result;
}

void InputMethod::ResetKeyState() {
    leftShift_ = false;
    rightShift_ = false;
}
