// The factory of the input method of romaji on a Dvorak keyboard.
#pragma once

#include "game/input/InputMethodDvorak.h"
#include "game/input/InputMethodFactoryOf.h"

class InputMethodFactoryDvorak final : public InputMethodFactoryOf<InputMethodDvorak> {};
