// Differential fuzzer: writeNumber against the exact writing reference, over raw bit patterns
// of doubles (subnormals and extremes included) and over doubles next to decimal boundaries.
// Input: one byte choosing the decimal symbol, eight bytes of a double, then optionally
// eight bytes of digits and one of a power of ten for a double near a 15- to 18-digit figure.

#include "number/numbertext.h"
#include "reference.h"
#include "symbols.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace varnesk;

namespace {

void check(double value, DecimalSymbol symbol) {
    if (!std::isfinite(value))
        return; // no step produces these
    const std::string got = writeNumber(value, symbol);
    const std::string want = reference::write(value, symbol.utf8());
    if (got != want) {
        std::fprintf(stderr,
                     "writeNumber disagrees for %a (%.17g), separator U+%04X:\n  core:  %s\n  exact: %s\n",
                     value, value, static_cast<unsigned>(symbol.codePoint()), got.c_str(), want.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9)
        return 0;
    const DecimalSymbol symbol = fuzzsupport::symbolFromByte(data[0]);
    double value = 0;
    std::memcpy(&value, data + 1, sizeof value);
    check(value, symbol);
    check(std::nextafter(value, 0.0), symbol);

    if (size >= 18) {
        // A 16- to 18-digit integer times a power of ten, so the 16th digit and the digits
        // after it take every pattern: 5000…, 4999…, 9999… and the like.
        std::uint64_t digits = 0;
        std::memcpy(&digits, data + 9, sizeof digits);
        digits %= 1000000000000000000ULL;
        const int power = static_cast<int>(data[17]) - 160; // 10^-160 to 10^95
        char text[64];
        std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(digits), power);
        const double near = std::strtod(text, nullptr);
        check(near, symbol);
        check(std::nextafter(near, 0.0), symbol);
        check(std::nextafter(near, INFINITY), symbol);
        check(-near, symbol);
    }
    return 0;
}
