// Differential fuzzer between the two extended backends: the x87 long double and the MPFR
// emulation must give the same bits, or the same fault, for +, −, ×, ÷, negation and the
// conversions from and to double, on any finite operands (subnormal and huge included).
// Input: two 10-byte extended values (significand, then sign and exponent) and an 8-byte double.

#include "number/extended.h"
#include "number/extendedmpfr.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace varnesk;

namespace {

// A finite value in a form the x87 unit produces: a set integer bit when normal, a clear one
// when subnormal.
std::optional<ExtendedBits> canonical(const std::uint8_t* p) {
    ExtendedBits b;
    std::memcpy(&b.significand, p, 8);
    std::memcpy(&b.signExponent, p + 8, 2);
    const unsigned exponent = b.signExponent & 0x7FFFu;
    if (exponent == 0x7FFF)
        return std::nullopt;
    const std::uint64_t integerBit = std::uint64_t{1} << 63;
    b.significand = exponent ? (b.significand | integerBit) : (b.significand & ~integerBit);
    return b;
}

struct Outcome {
    bool fault = false;
    ArithmeticFault which = ArithmeticFault::overflow;
    ExtendedBits bits;
    double value = 0;
};

template <class F> Outcome attempt(F f) {
    Outcome o;
    try {
        f(o);
    } catch (const ArithmeticError& e) {
        o.fault = true;
        o.which = e.fault;
    }
    return o;
}

void compare(const char* what, const ExtendedBits& a, const ExtendedBits& b, const Outcome& x87,
             const Outcome& mpfr) {
    const bool same =
        x87.fault == mpfr.fault &&
        (x87.fault ? x87.which == mpfr.which
                   : x87.bits == mpfr.bits && std::memcmp(&x87.value, &mpfr.value, sizeof x87.value) == 0);
    if (same)
        return;
    std::fprintf(
        stderr,
        "backends disagree on %s of %04x:%016llx and %04x:%016llx\n  x87:  fault %d/%d %04x:%016llx %a\n"
        "  mpfr: fault %d/%d %04x:%016llx %a\n",
        what, a.signExponent, static_cast<unsigned long long>(a.significand), b.signExponent,
        static_cast<unsigned long long>(b.significand), x87.fault, static_cast<int>(x87.which),
        x87.bits.signExponent, static_cast<unsigned long long>(x87.bits.significand), x87.value, mpfr.fault,
        static_cast<int>(mpfr.which), mpfr.bits.signExponent,
        static_cast<unsigned long long>(mpfr.bits.significand), mpfr.value);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 28)
        return 0;
    const auto a = canonical(data);
    const auto b = canonical(data + 10);
    if (!a || !b)
        return 0;
    const X87Extended xa = X87Extended::fromBits(*a), xb = X87Extended::fromBits(*b);
    const MpfrExtended ma = MpfrExtended::fromBits(*a), mb = MpfrExtended::fromBits(*b);

    const auto both = [&](const char* what, auto x87Op, auto mpfrOp) {
        compare(what, *a, *b, attempt([&](Outcome& o) { o.bits = x87Op().bits(); }),
                attempt([&](Outcome& o) { o.bits = mpfrOp().bits(); }));
    };
    both(
        "+", [&] { return xa + xb; }, [&] { return ma + mb; });
    both(
        "-", [&] { return xa - xb; }, [&] { return ma - mb; });
    both(
        "*", [&] { return xa * xb; }, [&] { return ma * mb; });
    both(
        "/", [&] { return xa / xb; }, [&] { return ma / mb; });
    both(
        "negation", [&] { return -xa; }, [&] { return -ma; });

    compare("toDouble", *a, *a, attempt([&](Outcome& o) { o.value = xa.toDouble(); }),
            attempt([&](Outcome& o) { o.value = ma.toDouble(); }));

    double d = 0;
    std::memcpy(&d, data + 20, sizeof d);
    if (std::isfinite(d)) {
        compare("from double", *a, *a, attempt([&](Outcome& o) { o.bits = X87Extended(d).bits(); }),
                attempt([&](Outcome& o) { o.bits = MpfrExtended(d).bits(); }));
        std::uint64_t u = 0;
        std::memcpy(&u, data + 20, sizeof u);
        compare("from unsigned", *a, *a,
                attempt([&](Outcome& o) { o.bits = X87Extended::fromUnsigned(u).bits(); }),
                attempt([&](Outcome& o) { o.bits = MpfrExtended::fromUnsigned(u).bits(); }));
    }
    return 0;
}
