// The factory of the input method of JIS kana.
#pragma once

#include "game/input/InputMethodFactoryOf.h"
#include "game/input/InputMethodJISKana.h"

class InputMethodFactoryJISKana final : public InputMethodFactoryOf<InputMethodJISKana> {};
