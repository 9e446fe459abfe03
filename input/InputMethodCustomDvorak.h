// The settings of romaji input on the Dvorak keyboard: the keyboard language.
#pragma once

#include "input/InputMethodCustomRoman.h"

class InputMethodCustomDvorak final : public InputMethodCustomRoman {};
