// The input method of JIS kana (id 1).
#include "input/InputMethodJISKana.h"

#include "input/InputAutomatonBuilderJISKana.h"
#include "input/InputStringBuilderKana.h"

// Makes a new object on each call, owned by the caller. It shares the plain InputCustom and the
// kana string builder with 50-on and differs in the automaton builder.
std::unique_ptr<InputCustom> InputMethodJISKana::CreateInputCustom() const {
    return std::make_unique<InputCustom>();
}

std::unique_ptr<InputStringBuilder> InputMethodJISKana::CreateInputStringBuilder() const {
    return std::make_unique<InputStringBuilderKana>();
}

std::unique_ptr<InputAutomatonBuilder> InputMethodJISKana::CreateAutomatonBuilder() const {
    return std::make_unique<InputAutomatonBuilderJISKana>();
}
