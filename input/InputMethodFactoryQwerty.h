// The factory of the input method of romaji on a Qwerty keyboard.
#pragma once

#include "input/InputMethodFactoryOf.h"
#include "input/InputMethodQwerty.h"

class InputMethodFactoryQwerty final : public InputMethodFactoryOf<InputMethodQwerty> {};
