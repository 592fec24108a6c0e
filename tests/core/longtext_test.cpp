// Texts of any length: ten megabytes of digits are read whole, in linear time, and their
// last digit still counts.

#include "number/numbertext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace varnesk {
namespace {

constexpr std::size_t tenMegabytes = 10'000'000;

struct LongCase {
    const char* what;
    std::string text;
    ReadStatus status;
    double value = 0.0;
};

// 1 + 2^-53 + 2^-64: the midpoint between the extended values 1 + 2^-53 (a double midpoint,
// which ties to 1) and the next one up (which rounds to 1 + 2^-52).
const std::string extendedMidpoint = "1.0000000000000001110765125711399292640635394491255283355712890625";

std::vector<LongCase> longCases() {
    const std::string zeros(tenMegabytes, '0');
    std::string mixed(tenMegabytes, '0');
    // Repeats 3074185296, as 7i + 3 modulo 10 runs through the ten digits; hence the expected
    // 0.30741852963074184 below.
    for (std::size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = static_cast<char>('0' + (i * 7 + 3) % 10);
    const double up = 1.0 + std::ldexp(1.0, -52);
    // The final 1 stands ten million places past a tie, so a reader that dropped it would give 1.0
    // instead of up. The number scaled down is still near 3 × 10^9999500, and the tiny negative
    // one underflows to -0.0 with status ok.
    return {
        {"midpoint, zeros", extendedMidpoint + zeros, ReadStatus::ok, 1.0},
        {"midpoint, zeros, a final 1", extendedMidpoint + zeros + "1", ReadStatus::ok, up},
        {"midpoint, zeros, a final 1, spaces", "  " + extendedMidpoint + zeros + "1e0  ", ReadStatus::ok, up},
        {"midpoint, zeros, a final 1, then x", extendedMidpoint + zeros + "1x", ReadStatus::notANumber},
        {"digits then x", mixed + "x", ReadStatus::notANumber},
        {"digits", mixed, ReadStatus::outOfRange},
        {"digits as a fraction", "0." + mixed, ReadStatus::ok, 0.30741852963074184},
        {"digits scaled down", mixed + "E-499", ReadStatus::outOfRange},
        {"zeros after the point, then 1", "-0." + zeros + "1", ReadStatus::ok, -0.0},
        {"zeros before 25", zeros + "25e-1", ReadStatus::ok, 2.5},
        {"spaces before 7", std::string(tenMegabytes, ' ') + "7", ReadStatus::ok, 7.0},
    };
}

TEST(NumberTextLongText, TenMegabytesOfDigits) {
    for (const LongCase& c : longCases()) {
        // Each exact reader is held to the same expected double, not merely to agreement with the
        // other.
        for (auto exact : {detail::ExactReader::strtold, detail::ExactReader::mpfr}) {
            const ReadResult r = detail::parseNumberWith(c.text, DecimalSymbol(), exact, true);
            EXPECT_EQ(r.status, c.status) << c.what;
            // A rejected text has no expected value; c.value is then only the default.
            if (c.status == ReadStatus::ok) {
                EXPECT_EQ(r.value, c.value) << c.what;
                // -0.0 == 0.0 holds, so the sign check is what tells the -0.0 case from a plain
                // zero.
                EXPECT_EQ(std::signbit(r.value), std::signbit(c.value)) << c.what;
            }
        }
    }
}

} // namespace
} // namespace varnesk
