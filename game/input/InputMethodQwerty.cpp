// The input method of romaji on a Qwerty keyboard (id 0).
#include "game/input/InputMethodQwerty.h"

#include "game/input/InputAutomatonBuilderQwerty.h"
#include "game/input/InputMethodCustomQwerty.h"
#include "game/input/InputStringBuilderRoman.h"
#include "game/input/RomanCustom.h"

// Supplies the romaji parts of an input method, each as a new object that the caller owns through
// a base-class pointer. The preferences and the guide builder are the romaji ones; the automaton
// builder and the method settings belong to Qwerty.
std::unique_ptr<InputCustom> InputMethodQwerty::CreateInputCustom() const {
    return std::make_unique<RomanCustom>();
}

std::unique_ptr<InputStringBuilder> InputMethodQwerty::CreateInputStringBuilder() const {
    return std::make_unique<InputStringBuilderRoman>();
}

std::unique_ptr<InputAutomatonBuilder> InputMethodQwerty::CreateAutomatonBuilder() const {
    return std::make_unique<InputAutomatonBuilderQwerty>();
}

std::unique_ptr<InputMethodCustom> InputMethodQwerty::CreateInputMethodCustom() const {
    return std::make_unique<InputMethodCustomQwerty>();
}
