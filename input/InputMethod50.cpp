// The input method of 50-on kana (id 3).
#include "input/InputMethod50.h"

#include "input/InputAutomatonBuilder50.h"
#include "input/InputStringBuilderKana.h"

// Makes fresh parts on each call and hands ownership to the caller. The plain InputCustom and the
// kana string builder are also what JIS kana uses; the automaton builder is what differs.
std::unique_ptr<InputCustom> InputMethod50::CreateInputCustom() const {
    return std::make_unique<InputCustom>();
}

std::unique_ptr<InputStringBuilder> InputMethod50::CreateInputStringBuilder() const {
    return std::make_unique<InputStringBuilderKana>();
}

std::unique_ptr<InputAutomatonBuilder> InputMethod50::CreateAutomatonBuilder() const {
    return std::make_unique<InputAutomatonBuilder50>();
}
