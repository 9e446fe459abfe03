// The factory of the input method of romaji on a Dvorak keyboard.
#pragma once

#include "input/InputMethodDvorak.h"
#include "input/InputMethodFactoryOf.h"

class InputMethodFactoryDvorak final : public InputMethodFactoryOf<InputMethodDvorak> {};
