// A common message text by number, copied out of the message library.
#pragma once

#include <string>

// Fetches message `number` through GetCommonMessageW with a 1024-character buffer and returns a
// copy of the text the lookup points at ("Can't find message." for an unknown number).
std::u16string GetCommonMessage(unsigned int number);
