// The factory of the input method of NICOLA thumb shift.
#pragma once

#include "input/InputMethodFactoryOf.h"
#include "input/InputMethodNICOLA.h"

class InputMethodFactoryNICOLA final : public InputMethodFactoryOf<InputMethodNICOLA> {};
