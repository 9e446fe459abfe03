// The total point of a game: speed and accuracy, weighed by the words completed and the method.
#include "game/core/TotalPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

int TotalPoint(int speed, int accuracy, int completeWords, double factor) {
    std::int64_t point = std::int64_t{speed} * accuracy;
    if (completeWords < 30) {
        point = point * completeWords / 30;
    }
    const double total = std::trunc(factor * static_cast<double>(point));
    if (std::isnan(total)) {
        return 0;
    }
    return static_cast<int>(std::clamp(total, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}
