// The factory of the input method of 50-on kana.
#pragma once

#include "game/input/InputMethod50.h"
#include "game/input/InputMethodFactoryOf.h"

class InputMethodFactory50 final : public InputMethodFactoryOf<InputMethod50> {};
