// The input method of romaji on a Dvorak keyboard (id 4).
#include "input/InputMethodDvorak.h"

#include "input/InputAutomatonBuilderDvorak.h"
#include "input/InputMethodCustomDvorak.h"
#include "input/InputStringBuilderRoman.h"
#include "input/RomanCustom.h"

// Makes the romaji parts, each a new object owned by the caller. RomanCustom and the romaji string
// builder are the same classes that Qwerty uses; the automaton builder and the settings class are
// the ones specific to this keyboard.
std::unique_ptr<InputCustom> InputMethodDvorak::CreateInputCustom() const {
    return std::make_unique<RomanCustom>();
}

std::unique_ptr<InputStringBuilder> InputMethodDvorak::CreateInputStringBuilder() const {
    return std::make_unique<InputStringBuilderRoman>();
}

std::unique_ptr<InputAutomatonBuilder> InputMethodDvorak::CreateAutomatonBuilder() const {
    return std::make_unique<InputAutomatonBuilderDvorak>();
}

std::unique_ptr<InputMethodCustom> InputMethodDvorak::CreateInputMethodCustom() const {
    return std::make_unique<InputMethodCustomDvorak>();
}
