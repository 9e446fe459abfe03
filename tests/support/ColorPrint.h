// Shows a Color as (red, green, blue) in test failure messages.
#pragma once

#include "common/foundation/Color.h"

#include <ostream>

inline void PrintTo(const Color& color, std::ostream* out) {
    *out << "(" << int(color.GetRed()) << ", " << int(color.GetGreen()) << ", " << int(color.GetBlue())
         << ")";
}
