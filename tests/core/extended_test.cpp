// The checked operations of the configured extended type: faults, rounding, signed zeros.

#include "number/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace varnesk {
namespace {

// The largest finite value, just under 2^16384: field 0x7FFF is left to infinity and NaN. These
// constants sit at namespace scope because the lambdas below must capture nothing to convert to
// function pointers.
const Extended largest = Extended::fromBits({0x7FFE, ~std::uint64_t{0}});
const Extended smallest = Extended::fromBits({0x0000, 1}); // the least subnormal, 2^-16445
const Extended leastNormal = Extended::fromBits({0x0001, std::uint64_t{1} << 63});

std::optional<ArithmeticFault> faultOf(Extended (*op)()) {
    try {
        op();
    } catch (const ArithmeticError& e) {
        return e.fault;
    }
    return std::nullopt;
}

TEST(Extended, FaultsOfTheOperations) {
    struct Case {
        const char* what;
        Extended (*op)();
        std::optional<ArithmeticFault> fault;
    };
    using F = ArithmeticFault;
    // A nonzero value over zero is divisionByZero, zero over zero is invalidOperation, whatever
    // the signs. Overflow depends on the extended range: 1/tiny is 2^16445, past the largest
    // value, while twice DBL_MAX is far inside it. Underflow raises no fault.
    const Case cases[] = {
        {"1/0", [] { return Extended(1.0) / Extended(0.0); }, F::divisionByZero},
        {"-1/-0", [] { return Extended(-1.0) / Extended(-0.0); }, F::divisionByZero},
        {"tiny/0", [] { return smallest / Extended(0.0); }, F::divisionByZero},
        {"0/0", [] { return Extended(0.0) / Extended(0.0); }, F::invalidOperation},
        {"-0/0", [] { return Extended(-0.0) / Extended(0.0); }, F::invalidOperation},
        {"max*2", [] { return largest * Extended(2.0); }, F::overflow},
        {"max+max", [] { return largest + largest; }, F::overflow},
        {"-max-max", [] { return -largest - largest; }, F::overflow},
        {"1/tiny", [] { return Extended(1.0) / smallest; }, F::overflow},
        {"max*1", [] { return largest * Extended(1.0); }, std::nullopt},
        {"tiny*tiny underflows to 0", [] { return smallest * smallest; }, std::nullopt},
        {"tiny/2", [] { return smallest / Extended(2.0); }, std::nullopt},
        {"0/1", [] { return Extended(0.0) / Extended(1.0); }, std::nullopt},
        {"dbl max*2 fits extended", [] { return Extended(DBL_MAX) * Extended(2.0); }, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(faultOf(c.op), c.fault) << c.what;
}

TEST(Extended, RoundsToNearestEvenWithSubnormals) {
    // The bits of 1/3 repeat 1010, so those cut off after 64 are more than half a unit and the
    // last digit A rounds up to B.
    EXPECT_EQ((Extended(1.0) / Extended(3.0)).bits(), (ExtendedBits{0x3FFD, 0xAAAAAAAAAAAAAAABull}));
    EXPECT_EQ((smallest / Extended(2.0)).bits(), (ExtendedBits{0x0000, 0})); // a tie: to even zero
    EXPECT_EQ((smallest * Extended(1.5)).bits(), (ExtendedBits{0x0000, 2})); // a tie: to even 2
    EXPECT_EQ((leastNormal - smallest).bits(), (ExtendedBits{0x0000, ~std::uint64_t{0} >> 1}));
    EXPECT_EQ((-smallest * smallest).bits(), (ExtendedBits{0x8000, 0}));
    // Half a subnormal unit below the least normal value: a tie that rounds up to it.
    const Extended belowOne = Extended::fromBits({0x3FFE, ~std::uint64_t{0}}); // 1 − 2^-64
    EXPECT_EQ((leastNormal * belowOne).bits(), leastNormal.bits());
    const Extended aboveOne = Extended::fromBits({0x3FFF, (std::uint64_t{1} << 63) | 1}); // 1 + 2^-63
    // In units of the least subnormal the quotient's magnitude is about 2^63 − 1 + 2^-63, a hair
    // above the largest subnormal, so it rounds down to that.
    EXPECT_EQ((-leastNormal / aboveOne).bits(), (ExtendedBits{0x8000, ~std::uint64_t{0} >> 1}));
    // 2^64 − 1 needs all 64 bits; one more rounds to 2^64.
    const Extended all = Extended::fromUnsigned(~std::uint64_t{0});
    EXPECT_EQ(all.bits(), (ExtendedBits{16383 + 63, ~std::uint64_t{0}}));
    // The unit here is 1, so adding 0.5 is a tie; the significand of all ones is odd, and rounding
    // to even carries into the next exponent.
    EXPECT_EQ((all + Extended(0.5)).bits(), (ExtendedBits{16383 + 64, std::uint64_t{1} << 63}));
}

TEST(Extended, ConvertsFromAndToDouble) {
    const double denormMin = std::numeric_limits<double>::denorm_min();
    EXPECT_EQ(Extended(1.0).bits(), (ExtendedBits{0x3FFF, std::uint64_t{1} << 63}));
    EXPECT_EQ(Extended(-0.0).bits(), (ExtendedBits{0x8000, 0}));
    EXPECT_EQ(Extended(denormMin).bits(), (ExtendedBits{16383 - 1074, std::uint64_t{1} << 63}));
    for (double d : {0.1, -2.5, DBL_MAX, DBL_MIN, denormMin, -denormMin, 3 * denormMin})
        EXPECT_EQ(Extended(d).toDouble(), d);
    // 1 + 2^-53 is a double midpoint: ties to the even 1; 1 + 3·2^-53 to the even 1 + 2^-51.
    const Extended halfUnit(std::ldexp(1.0, -53));
    EXPECT_EQ((Extended(1.0) + halfUnit).toDouble(), 1.0);
    EXPECT_EQ((Extended(1.0) + halfUnit * Extended(3.0)).toDouble(), 1.0 + std::ldexp(1.0, -51));
    // signbit is needed since -0.0 == 0.0 holds.
    EXPECT_EQ(std::signbit((Extended(-1.0) * Extended(0.0)).toDouble()), true);
    EXPECT_EQ((Extended(1.0) - Extended(1.0)).bits(), (ExtendedBits{0, 0}));
    EXPECT_EQ((smallest * Extended(0.5)).toDouble(), 0.0);
    // Beyond the double range only when stored.
    const Extended beyond = Extended(DBL_MAX) * Extended(2.0);
    // The doubled value fits the extended type; the conversion to double is what throws. The outer
    // Extended only gives the lambda the return type that faultOf expects.
    EXPECT_EQ(faultOf([] { return Extended((Extended(DBL_MAX) * Extended(2.0)).toDouble()); }),
              ArithmeticFault::overflow);
    EXPECT_EQ((beyond / Extended(4.0)).toDouble(), DBL_MAX / 2);
    // Just below DBL_MAX plus half its unit still rounds to DBL_MAX.
    const Extended belowHalf =
        Extended(DBL_MAX) + Extended(std::ldexp(1.0, 970)) - Extended(std::ldexp(1.0, 960));
    // DBL_MAX is 2^1024 − 2^971, so half its unit is 2^970. The value 2^1024 − 2^970 − 2^960 takes
    // exactly 64 bits and is held exactly, which leaves a single rounding, down to DBL_MAX.
    EXPECT_EQ(belowHalf.toDouble(), DBL_MAX);
    // Exactly half a unit up is a tie, and DBL_MAX has an odd significand, so it rounds to 2^1024
    // and overflows.
    EXPECT_EQ(
        faultOf([] { return Extended((Extended(DBL_MAX) + Extended(std::ldexp(1.0, 970))).toDouble()); }),
        ArithmeticFault::overflow);
}

} // namespace
} // namespace varnesk
