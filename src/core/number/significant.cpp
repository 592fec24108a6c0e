#include "number/significant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace varnesk {

double significant(double value, int digits) {
    if (value == 0 || !std::isfinite(value))
        return value;
    // The C library's decimal conversion rounds to nearest, so the text is the nearest decimal.
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    return std::strtod(text, nullptr);
}

} // namespace varnesk
