#pragma once

#include "number/arithmeticfault.h"
#include "number/extendedbits.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#if LDBL_MANT_DIG == 64
#define VARNESK_HAVE_X87 1
#endif
#endif

#if defined(VARNESK_HAVE_X87)

namespace varnesk {

// The extended format as the x87 `long double` of GCC and Clang on x86. Faults are found
// from the operands and the result, never from the floating-point environment: a compiler
// may move arithmetic across a status-flag test.
class X87Extended {
  public:
    constexpr X87Extended() = default;
    constexpr X87Extended(double value) : v_(value) {} // exact: every double is an extended value
    static X87Extended fromUnsigned(std::uint64_t value) { return fromRaw(static_cast<long double>(value)); }

    // Rounds to the nearest double, ties to even; a value beyond the double range overflows.
    double toDouble() const {
        const double d = static_cast<double>(v_);
        if (std::isinf(d))
            throw ArithmeticError{ArithmeticFault::overflow};
        return d;
    }

    bool isZero() const { return v_ == 0.0L; }
    X87Extended operator-() const { return fromRaw(-v_); }

    friend X87Extended operator+(X87Extended a, X87Extended b) { return checked(a.v_ + b.v_); }
    friend X87Extended operator-(X87Extended a, X87Extended b) { return checked(a.v_ - b.v_); }
    friend X87Extended operator*(X87Extended a, X87Extended b) { return checked(a.v_ * b.v_); }
    friend X87Extended operator/(X87Extended a, X87Extended b) {
        if (b.v_ == 0.0L)
            throw ArithmeticError{a.v_ == 0.0L ? ArithmeticFault::invalidOperation
                                               : ArithmeticFault::divisionByZero};
        return checked(a.v_ / b.v_);
    }

    ExtendedBits bits() const {
        unsigned char raw[sizeof(long double)] = {};
        std::memcpy(raw, &v_, 10);
        ExtendedBits b;
        std::memcpy(&b.significand, raw, 8);
        std::memcpy(&b.signExponent, raw + 8, 2);
        return b;
    }
    static X87Extended fromBits(ExtendedBits b) {
        unsigned char raw[sizeof(long double)] = {};
        std::memcpy(raw, &b.significand, 8);
        std::memcpy(raw + 8, &b.signExponent, 2);
        long double v;
        std::memcpy(&v, raw, sizeof v);
        return fromRaw(v);
    }

    long double raw() const { return v_; }
    static X87Extended fromRaw(long double v) {
        X87Extended x;
        x.v_ = v;
        return x;
    }

  private:
    static X87Extended checked(long double r) {
        // Operands are always finite, so an infinite result can only be an overflow.
        if (std::isinf(r))
            throw ArithmeticError{ArithmeticFault::overflow};
        return fromRaw(r);
    }

    long double v_ = 0.0L;
};

} // namespace varnesk

#endif
