#include "extendedmpfr.h"

#include <bit>
#include <cmath>
#include <cstring>

#include <gmp.h>
#include <mpfr.h>

namespace varnesk {

namespace {

constexpr mpfr_prec_t precision = 64;
constexpr int exponentBias = 16383;
// MPFR writes a value as 0.1xxx × 2^e. The x87 normal range is 2^-16382 to just below
// 2^16384; its subnormals reach down to 2^-16445.
constexpr mpfr_exp_t normalMinExponent = -16381;
constexpr mpfr_exp_t subnormalMinExponent = normalMinExponent - (precision - 1);
constexpr mpfr_exp_t maxExponent = 16384;

static_assert(GMP_NUMB_BITS == 64 || GMP_NUMB_BITS == 32, "a 64-bit significand takes one or two limbs");
constexpr int limbCount = 64 / GMP_NUMB_BITS;

// A 64-bit MPFR number whose significand lives on the stack: no allocation per value.
struct Temp {
    mp_limb_t limbs[limbCount] = {};
    __mpfr_struct value;
    mpfr_ptr get() { return &value; }
};

void setLimbs(mp_limb_t* limbs, std::uint64_t m) {
    if constexpr (limbCount == 1) {
        limbs[0] = static_cast<mp_limb_t>(m);
    } else {
        limbs[0] = static_cast<mp_limb_t>(m);
        limbs[limbCount - 1] = static_cast<mp_limb_t>(m >> 32);
    }
}

std::uint64_t getLimbs(const mp_limb_t* limbs) {
    if constexpr (limbCount == 1)
        return limbs[0];
    else
        return static_cast<std::uint64_t>(limbs[0]) |
               (static_cast<std::uint64_t>(limbs[limbCount - 1]) << 32);
}

void load(Temp& t, ExtendedBits b) {
    const bool negative = (b.signExponent & 0x8000) != 0;
    const int biased = b.signExponent & 0x7FFF;
    std::uint64_t m = b.significand;
    if (m == 0) {
        mpfr_custom_init_set(t.get(), negative ? -MPFR_ZERO_KIND : MPFR_ZERO_KIND, 0, precision, t.limbs);
        return;
    }
    // The value is m × 2^(biased − 16446), with a biased exponent of 1 for subnormals.
    const int shift = std::countl_zero(m);
    m <<= shift;
    const mpfr_exp_t e = (biased == 0 ? 1 : biased) - (exponentBias - 1) - shift;
    setLimbs(t.limbs, m);
    mpfr_custom_init_set(t.get(), negative ? -MPFR_REGULAR_KIND : MPFR_REGULAR_KIND, e, precision, t.limbs);
}

void initResult(Temp& t) {
    mpfr_custom_init_set(t.get(), MPFR_ZERO_KIND, 0, precision, t.limbs);
}

ExtendedBits store(Temp& t) {
    mpfr_srcptr x = t.get();
    ExtendedBits b;
    const std::uint16_t sign = mpfr_signbit(x) ? 0x8000 : 0;
    if (mpfr_zero_p(x)) {
        b.signExponent = sign;
        return b;
    }
    const mpfr_exp_t e = mpfr_get_exp(x);
    const std::uint64_t m = getLimbs(static_cast<const mp_limb_t*>(mpfr_custom_get_significand(x)));
    if (e >= normalMinExponent) {
        b.signExponent = static_cast<std::uint16_t>(sign | (e + exponentBias - 1));
        b.significand = m;
    } else {
        // Subnormalised: the bits below the subnormal grid are already zero.
        b.signExponent = sign;
        b.significand = m >> (normalMinExponent - e);
    }
    return b;
}

// Narrows MPFR's exponent range to the extended format's for one operation, then puts back
// the range that any other MPFR user of this thread had set.
class ExtendedRange {
  public:
    ExtendedRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(subnormalMinExponent);
        mpfr_set_emax(maxExponent);
    }
    ~ExtendedRange() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    ExtendedRange(const ExtendedRange&) = delete;
    ExtendedRange& operator=(const ExtendedRange&) = delete;

  private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

// Puts back the thread's MPFR flags, which the operations would otherwise raise.
class KeptFlags {
  public:
    KeptFlags() : flags_(mpfr_flags_save()) {}
    ~KeptFlags() { mpfr_flags_restore(flags_, MPFR_FLAGS_ALL); }
    KeptFlags(const KeptFlags&) = delete;
    KeptFlags& operator=(const KeptFlags&) = delete;

  private:
    mpfr_flags_t flags_;
};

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
    if (mpfr_get_emin() <= subnormalMinExponent && mpfr_get_emax() >= maxExponent) {
        const int ternary = op(r.get(), x.get(), y.get(), MPFR_RNDN);
        if (mpfr_regular_p(r.get()))
            rounded = mpfr_get_exp(r.get()) >= normalMinExponent && mpfr_get_exp(r.get()) <= maxExponent;
        else
            rounded = mpfr_zero_p(r.get()) && ternary == 0;
    }
    if (!rounded) {
        const ExtendedRange range;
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
    if (biased == 0 && fraction == 0) {
        bits_.signExponent = sign;
        return;
    }
    if (biased == 0) {
        // A subnormal double, fraction × 2^-1074, is a normal extended value.
        const int shift = std::countl_zero(fraction);
        bits_.significand = fraction << shift;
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
