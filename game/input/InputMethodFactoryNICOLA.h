// The factory of the input method of NICOLA thumb shift.
#pragma once

#include "game/input/InputMethodFactoryOf.h"
#include "game/input/InputMethodNICOLA.h"

class InputMethodFactoryNICOLA final : public InputMethodFactoryOf<InputMethodNICOLA> {};
