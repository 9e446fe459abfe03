// The settings of romaji input on the Qwerty keyboard: the keyboard language.
#pragma once

#include "input/InputMethodCustomRoman.h"

class InputMethodCustomQwerty final : public InputMethodCustomRoman {};
