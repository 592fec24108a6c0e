#pragma once

// The extended format's memory image loaded into a 64-bit MPFR number and stored back, shared
// by the MPFR backend's arithmetic and by the formula functions that both backends compute
// with MPFR. Only for the core's own sources: it includes MPFR.

#include "number/extendedbits.h"

#include <bit>
#include <cstdint>

#include <gmp.h>
#include <mpfr.h>

namespace varnesk::mpfrimage {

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

inline void setLimbs(mp_limb_t* limbs, std::uint64_t m) {
    if constexpr (limbCount == 1) {
        limbs[0] = static_cast<mp_limb_t>(m);
    } else {
        limbs[0] = static_cast<mp_limb_t>(m);
        limbs[limbCount - 1] = static_cast<mp_limb_t>(m >> 32);
    }
}

inline std::uint64_t getLimbs(const mp_limb_t* limbs) {
    if constexpr (limbCount == 1)
        return limbs[0];
    else
        return static_cast<std::uint64_t>(limbs[0]) |
               (static_cast<std::uint64_t>(limbs[limbCount - 1]) << 32);
}

inline void load(Temp& t, ExtendedBits b) {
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

inline void initResult(Temp& t) {
    mpfr_custom_init_set(t.get(), MPFR_ZERO_KIND, 0, precision, t.limbs);
}

inline ExtendedBits store(Temp& t) {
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

} // namespace varnesk::mpfrimage
