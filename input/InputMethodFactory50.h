// The factory of the input method of 50-on kana.
#pragma once

#include "input/InputMethod50.h"
#include "input/InputMethodFactoryOf.h"

class InputMethodFactory50 final : public InputMethodFactoryOf<InputMethod50> {};
