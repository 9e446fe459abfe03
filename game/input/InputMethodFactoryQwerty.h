// The factory of the input method of romaji on a Qwerty keyboard.
#pragma once

#include "game/input/InputMethodFactoryOf.h"
#include "game/input/InputMethodQwerty.h"

class InputMethodFactoryQwerty final : public InputMethodFactoryOf<InputMethodQwerty> {};
