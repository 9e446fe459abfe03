// The total point of a game: speed and accuracy, weighed by the words completed and the method.
#include "game/core/TotalPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

int TotalPoint(int speed, int accuracy, int completeWords, double factor) {
    const std::int64_t product = std::int64_t{speed} * accuracy;
    double point = static_cast<double>(product);
    if (completeWords < 30) {
        // Exact in 64 bits for any real game; only a corrupt row (a count far below zero) leaves
        // that range, and its total is held within int below anyway.
        std::int64_t weighed = 0;
        if (!__builtin_mul_overflow(product, completeWords, &weighed)) {
            point = static_cast<double>(weighed / 30);
        } else {
            point = std::trunc(point * completeWords / 30);
        }
    }
    const double total = std::trunc(factor * point);
    if (std::isnan(total)) {
        return 0;
    }
    return static_cast<int>(std::clamp(total, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}
