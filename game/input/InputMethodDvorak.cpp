// The input method of romaji on a Dvorak keyboard (id 4).
#include "game/input/InputMethodDvorak.h"

#include "game/input/InputAutomatonBuilderDvorak.h"
#include "game/input/InputMethodCustomDvorak.h"
#include "game/input/InputStringBuilderRoman.h"
#include "game/input/RomanCustom.h"

// Makes the objects that romaji input on a Dvorak keyboard works with, each new and owned by the
// caller. The input settings and the string builder are the Roman types, while the automaton
// builder and the method settings are Dvorak ones.
std::unique_ptr<InputCustom> InputMethodDvorak::CreateInputCustom() const {
    return std::make_unique<RomanCustom>();
}

std::unique_ptr<InputStringBuilder> InputMethodDvorak::CreateInputStringBuilder() const {
    return std::make_unique<InputStringBuilderRoman>();
}

// Init is not called here; it is what fills the builder's dictionary.
std::unique_ptr<InputAutomatonBuilder> InputMethodDvorak::CreateAutomatonBuilder() const {
    return std::make_unique<InputAutomatonBuilderDvorak>();
}

std::unique_ptr<InputMethodCustom> InputMethodDvorak::CreateInputMethodCustom() const {
    return std::make_unique<InputMethodCustomDvorak>();
}
