// The input method of romaji on a Qwerty keyboard (id 0).
#include "input/InputMethodQwerty.h"

#include "input/InputAutomatonBuilderQwerty.h"
#include "input/InputMethodCustomQwerty.h"
#include "input/InputStringBuilderRoman.h"
#include "input/RomanCustom.h"

// Makes the romaji parts, each a new object owned by the caller. The input customisation and
// string builder classes are shared with Dvorak, while the automaton builder and the settings
// class belong to this keyboard alone.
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
