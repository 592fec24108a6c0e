/*
 * Does arithmetic on 80-bit extended values by way of 64-bit MPFR numbers. An operator hands its
 * operands' images to one shared routine, which loads them into stack temporaries, runs the MPFR
 * function and packs the rounded result back into an image. Conversions from double and integer,
 * and negation, work on the image's bits alone without MPFR. The thread's MPFR flags and exponent
 * range are shared state, so both are put back after use.
 */
#include "number/extendedmpfr.h"

#include "number/mpfrimage.h"

#include <bit>
#include <cmath>

namespace varnesk {

namespace {

using namespace mpfrimage;

using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

ExtendedBits apply(Operation op, ExtendedBits a, ExtendedBits b) {
    Temp x;
    Temp y;
    Temp r;
    load(x, a);
    load(y, b);
    initResult(r);
    const KeptFlags flags;
    // Where the thread's range holds every extended value, a result that lands in the normal
    // range or is exactly zero is already rounded as the extended format rounds it; only
    // the others need the narrowed range, which costs more than the operation.
    bool rounded = false;
    // An underflow to zero has a non-zero ternary value, so it fails this test and is computed
    // again below; an exact 1 - 1 passes.
    if (mpfr_get_emin() <= subnormalMinExponent && mpfr_get_emax() >= maxExponent) {
        const int ternary = op(r.get(), x.get(), y.get(), MPFR_RNDN);
        if (mpfr_regular_p(r.get()))
            rounded = mpfr_get_exp(r.get()) >= normalMinExponent && mpfr_get_exp(r.get()) <= maxExponent;
        else
            rounded = mpfr_zero_p(r.get()) && ternary == 0;
    }
    if (!rounded) {
        const ExtendedRange range;
        // Starts again from the operands, since r may already hold a rounded value. The ternary
        // value tells mpfr_subnormalize which way this rounding went, so that rounding to fewer
        // bits doesn't round twice.
        int ternary = op(r.get(), x.get(), y.get(), MPFR_RNDN);
        ternary = mpfr_check_range(r.get(), ternary, MPFR_RNDN);
        mpfr_subnormalize(r.get(), ternary, MPFR_RNDN);
    }
    // Operands are finite, so an infinite result can only be an overflow.
    if (mpfr_inf_p(r.get()))
        throw ArithmeticError{ArithmeticFault::overflow};
    return store(r);
}

ExtendedBits negated(ExtendedBits b) {
    b.signExponent ^= 0x8000;
    return b;
}

} // namespace

MpfrExtended::MpfrExtended(double value) {
    const auto u = std::bit_cast<std::uint64_t>(value);
    const auto sign = static_cast<std::uint16_t>((u >> 48) & 0x8000);
    const int biased = static_cast<int>((u >> 52) & 0x7FF);
    const std::uint64_t fraction = u & ((std::uint64_t{1} << 52) - 1);
    // Zero keeps its sign and leaves early: it has no leading bit to shift into place.
    if (biased == 0 && fraction == 0) {
        bits_.signExponent = sign;
        return;
    }
    if (biased == 0) {
        // A subnormal double, fraction × 2^-1074, is a normal extended value.
        const int shift = std::countl_zero(fraction);
        bits_.significand = fraction << shift;
        // For the smallest subnormal, fraction 1 gives shift 63 and exponent field 15309, which is
        // 2^-1074 after the bias of 16383.
        bits_.signExponent = static_cast<std::uint16_t>(sign | (15372 - shift));
    } else {
        bits_.significand = (fraction | (std::uint64_t{1} << 52)) << 11;
        bits_.signExponent = static_cast<std::uint16_t>(sign | (biased + exponentBias - 1023));
    }
}

MpfrExtended MpfrExtended::fromUnsigned(std::uint64_t value) {
    MpfrExtended x;
    if (value != 0) {
        const int shift = std::countl_zero(value);
        x.bits_.significand = value << shift;
        // For example, 10 has 60 leading zeros, so the field is 16383 + 3.
        x.bits_.signExponent = static_cast<std::uint16_t>(exponentBias + 63 - shift);
    }
    return x;
}

double MpfrExtended::toDouble() const {
    Temp x;
    load(x, bits_);
    const mpfr_flags_t flags = mpfr_flags_save();
    const double d = mpfr_get_d(x.get(), MPFR_RNDN);
    mpfr_flags_restore(flags, MPFR_FLAGS_ALL);
    if (std::isinf(d))
        throw ArithmeticError{ArithmeticFault::overflow};
    return d;
}

MpfrExtended MpfrExtended::operator-() const {
    return fromBits(negated(bits_));
}

MpfrExtended operator+(const MpfrExtended& a, const MpfrExtended& b) {
    return MpfrExtended::fromBits(apply(mpfr_add, a.bits_, b.bits_));
}

MpfrExtended operator-(const MpfrExtended& a, const MpfrExtended& b) {
    return MpfrExtended::fromBits(apply(mpfr_sub, a.bits_, b.bits_));
}

MpfrExtended operator*(const MpfrExtended& a, const MpfrExtended& b) {
    return MpfrExtended::fromBits(apply(mpfr_mul, a.bits_, b.bits_));
}

MpfrExtended operator/(const MpfrExtended& a, const MpfrExtended& b) {
    // Tested before dividing, because apply would report the infinity of 1/0 as an overflow.
    if (b.isZero())
        throw ArithmeticError{a.isZero() ? ArithmeticFault::invalidOperation
                                         : ArithmeticFault::divisionByZero};
    return MpfrExtended::fromBits(apply(mpfr_div, a.bits_, b.bits_));
}

MpfrExtended MpfrExtended::fromBits(ExtendedBits b) {
    MpfrExtended x;
    x.bits_ = b;
    return x;
}

} // namespace varnesk
