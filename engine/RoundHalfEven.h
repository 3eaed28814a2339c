#pragma once

#include <cmath>

// x to the nearest whole number, halves to the even neighbour, whatever the
// floating-point rounding mode the host has set.
inline double roundHalfEven (double x) noexcept
{
    const double below = std::floor (x);
    const double fraction = x - below;

    if (fraction > 0.5 || (fraction == 0.5 && std::fmod (below, 2.0) != 0.0))
        return below + 1.0;

    return below;
}
