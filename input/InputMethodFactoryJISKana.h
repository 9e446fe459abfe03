// The factory of the input method of JIS kana.
#pragma once

#include "input/InputMethodFactoryOf.h"
#include "input/InputMethodJISKana.h"

class InputMethodFactoryJISKana final : public InputMethodFactoryOf<InputMethodJISKana> {};
