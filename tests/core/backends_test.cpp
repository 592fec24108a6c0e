// The MPFR emulation of the extended format against the x87 hardware, bit for bit, on random
// operands across the whole range: subnormal, tiny, huge, cancelling and overflowing.

#include "number/extendedmpfr.h"
#include "number/extendedx87.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#if defined(VARNESK_HAVE_X87)

namespace varnesk {

// Found by argument-dependent lookup for the failure messages.
std::ostream& operator<<(std::ostream& os, const ExtendedBits& b) {
    return os << std::hex << b.signExponent << ':' << b.significand << std::dec;
}

namespace {

struct Outcome {
    bool faulted = false;
    ArithmeticFault fault{};
    ExtendedBits bits;
    double value = 0.0; // for conversions to double
    friend bool operator==(const Outcome& a, const Outcome& b) {
        if (a.faulted != b.faulted)
            return false;
        if (a.faulted)
            return a.fault == b.fault;
        // memcmp tells -0.0 from 0.0, which == on doubles would accept as equal.
        return a.bits == b.bits && std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
    }
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    if (o.faulted)
        return os << "fault " << static_cast<int>(o.fault);
    return os << std::hex << o.bits.signExponent << ':' << o.bits.significand << std::dec << " / " << o.value;
}

// op has to run inside the try: a fault thrown by the operation becomes an outcome to compare,
// while another kind of exception escapes and fails the test.
template <class E, class Op> Outcome run(Op op) {
    Outcome o;
    try {
        const E r = op();
        o.bits = r.bits();
    } catch (const ArithmeticError& e) {
        o.faulted = true;
        o.fault = e.fault;
    }
    return o;
}

template <class E> Outcome toDouble(ExtendedBits b) {
    Outcome o;
    try {
        o.value = E::fromBits(b).toDouble();
    } catch (const ArithmeticError& e) {
        o.faulted = true;
        o.fault = e.fault;
    }
    return o;
}

class Operands {
  public:
    explicit Operands(unsigned seed) : rng_(seed) {}

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A canonical finite image: the integer bit set exactly when the exponent field is not 0.
    ExtendedBits any() {
        int exponent = 0;
        // Cases 6 and 7 share the default. A product of two operands from its range stays finite:
        // fields of 24000 give about 24000 + 24000 − 16383 = 31617, while two of 8000 give −383,
        // which underflows to zero.
        switch (uniform(0, 7)) {
        case 0:
            exponent = uniform(0, 32766);
            break;
        case 1:
            exponent = uniform(0, 70);
            break; // subnormal and just above
        case 2:
            exponent = uniform(32700, 32766);
            break; // near the largest
        case 3:
            exponent = uniform(16383 - 70, 16383 + 70);
            break;
        case 4:
            // A double's powers of two, −1074 to 1023, are fields 15309 to 17406 with the bias of
            // 16383, so the range passes both ends.
            exponent = uniform(15300, 17450);
            break; // around the double range
        case 5:
            exponent = 0;
            break;
        default:
            exponent = uniform(8000, 24000);
            break;
        }
        std::uint64_t significand = rng_();
        switch (uniform(0, 3)) {
        case 0:
            // With a nonzero exponent the top bit is put back below, which leaves a lone leading
            // one above a gap. With exponent 0, a shift of 63 leaves 0 or the least subnormal.
            significand >>= uniform(0, 63);
            break; // few bits in use
        case 1:
            significand |= ~std::uint64_t{0} >> uniform(1, 63);
            break; // runs of ones
        default:
            break;
        }
        if (exponent == 0)
            significand &= ~std::uint64_t{0} >> 1;
        else
            significand |= std::uint64_t{1} << 63;
        // One draw in 201, the bounds being inclusive, becomes zero. The sign is drawn afterwards,
        // so both zeros occur and lead to x/0 and 0/0.
        if (uniform(0, 200) == 0)
            significand = exponent = 0;
        const auto sign = static_cast<std::uint16_t>(uniform(0, 1) << 15);
        return {static_cast<std::uint16_t>(sign | exponent), significand};
    }

    // Close to a: same sign or not, exponent within a few, significand nearby, so sums cancel
    // and alignments round.
    ExtendedBits near(ExtendedBits a) {
        ExtendedBits b = a;
        const int exponent = (a.signExponent & 0x7FFF) + uniform(-3, 3);
        // Field 0 would need the integer bit clear and 32767 means infinity or NaN, so an exponent
        // that leaves the normal range gets a fresh operand.
        if (exponent < 1 || exponent > 32766)
            return any();
        b.signExponent = static_cast<std::uint16_t>((uniform(0, 1) << 15) | exponent);
        // The addition wraps modulo 2^64, and setting the integer bit keeps the image normal: 2^63
        // + 5 less 1000 becomes 2^64 − 995, the far end of the same binade.
        b.significand =
            (a.significand + static_cast<std::uint64_t>(uniform(-1000, 1000))) | (std::uint64_t{1} << 63);
        return b;
    }

    double anyDouble() {
        double d;
        do {
            // Shifting by 12 clears the sign and the 11 exponent bits. The loop rejects infinity
            // and NaN; a NaN never equals itself and would fail the round trip in the test.
            const std::uint64_t bits = uniform(0, 3) == 0 ? rng_() >> 12 : rng_(); // many subnormals
            std::memcpy(&d, &bits, sizeof d);
        } while (!std::isfinite(d));
        return d;
    }

  private:
    std::mt19937_64 rng_;
};

TEST(ExtendedBackends, MpfrMatchesX87BitForBit) {
    using M = MpfrExtended;
    using X = X87Extended;
    // The fixed seed repeats the sequence, so a failure can be reproduced; adding or reordering
    // draws changes the operands that follow.
    Operands gen(1234);
    constexpr int pairs = 600000;
    for (int i = 0; i < pairs; ++i) {
        const ExtendedBits a = gen.any();
        const ExtendedBits b = i % 3 == 0 ? gen.near(a) : gen.any();
        const M ma = M::fromBits(a), mb = M::fromBits(b);
        const X xa = X::fromBits(a), xb = X::fromBits(b);
        ASSERT_EQ(run<M>([&] { return ma + mb; }), run<X>([&] { return xa + xb; })) << a << " + " << b;
        ASSERT_EQ(run<M>([&] { return ma - mb; }), run<X>([&] { return xa - xb; })) << a << " - " << b;
        ASSERT_EQ(run<M>([&] { return ma * mb; }), run<X>([&] { return xa * xb; })) << a << " * " << b;
        ASSERT_EQ(run<M>([&] { return ma / mb; }), run<X>([&] { return xa / xb; })) << a << " / " << b;
        ASSERT_EQ(run<M>([&] { return -ma; }), run<X>([&] { return -xa; })) << "-" << a;
        ASSERT_EQ(toDouble<M>(a), toDouble<X>(a)) << "double of " << a;

        const double d = gen.anyDouble();
        ASSERT_EQ(M(d).bits(), X(d).bits()) << "extended of " << d;
        ASSERT_EQ(M(d).toDouble(), d);
        const std::uint64_t u = static_cast<std::uint64_t>(gen.uniform(0, 1 << 30)) << gen.uniform(0, 34);
        ASSERT_EQ(M::fromUnsigned(u).bits(), X::fromUnsigned(u).bits()) << u;
    }
}

} // namespace
} // namespace varnesk

#else

// The same test name in both branches lets a platform without x87 report a skip instead of lacking
// the test.
TEST(ExtendedBackends, MpfrMatchesX87BitForBit) {
    GTEST_SKIP() << "no x87 extended format here";
}

#endif
