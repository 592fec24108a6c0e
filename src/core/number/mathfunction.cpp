#include "number/mathfunction.h"

#include "number/arithmeticfault.h"
#include "number/mpfrimage.h"

#include <iterator>

namespace varnesk {

namespace {

using namespace mpfrimage;

using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

struct Entry {
    MathFunction function;
    std::string_view name;
    Unary unary;   // null for a function of two arguments
    Binary binary; // null for a function of one
};

// Every function once: the name it prints by and the MPFR function that computes it.
const Entry entries[] = {
    {MathFunction::sqrt, "sqrt", mpfr_sqrt, nullptr},
    {MathFunction::exp, "exp", mpfr_exp, nullptr},
    {MathFunction::log, "log", mpfr_log, nullptr},
    {MathFunction::sinh, "sinh", mpfr_sinh, nullptr},
    {MathFunction::cosh, "cosh", mpfr_cosh, nullptr},
    {MathFunction::tanh, "tanh", mpfr_tanh, nullptr},
    {MathFunction::sin, "sin", mpfr_sin, nullptr},
    {MathFunction::cos, "cos", mpfr_cos, nullptr},
    {MathFunction::tgamma, "tgamma", mpfr_gamma, nullptr},
    {MathFunction::pow, "^", nullptr, mpfr_pow},
    {MathFunction::floor, "floor", mpfr_rint_floor, nullptr},
    {MathFunction::ceil, "ceil", mpfr_rint_ceil, nullptr},
    {MathFunction::min, "min", nullptr, mpfr_min},
    {MathFunction::max, "max", nullptr, mpfr_max},
};

const Entry& entry(MathFunction function) {
    const auto i = static_cast<std::size_t>(function);
    static_assert(std::size(entries) == static_cast<std::size_t>(MathFunction::max) + 1);
    return entries[i];
}

} // namespace

std::string_view functionName(MathFunction function) {
    return entry(function).name;
}

ExtendedBits computeFunction(MathFunction function, ExtendedBits x, ExtendedBits y) {
    Temp a;
    Temp b;
    Temp r;
    load(a, x);
    load(b, y);
    initResult(r);
    const KeptFlags kept;
    const ExtendedRange range;
    mpfr_clear_flags();
    // MPFR rounds correctly within the narrowed exponent range; subnormalising then rounds a tiny
    // result once more, to the fewer bits that the extended format keeps there.
    const Entry& e = entry(function);
    int ternary =
        e.unary ? e.unary(r.get(), a.get(), MPFR_RNDN) : e.binary(r.get(), a.get(), b.get(), MPFR_RNDN);
    ternary = mpfr_check_range(r.get(), ternary, MPFR_RNDN);
    mpfr_subnormalize(r.get(), ternary, MPFR_RNDN);
    // The operands are finite: NaN is an argument outside the domain, an infinity either a pole
    // (log(0), 0 ^ -1, tgamma(0): MPFR's divide-by-zero flag) or an overflow.
    if (mpfr_nan_p(r.get()) || mpfr_divby0_p())
        throw ArithmeticError{ArithmeticFault::outsideDomain};
    if (mpfr_inf_p(r.get()))
        throw ArithmeticError{ArithmeticFault::overflow};
    return store(r);
}

} // namespace varnesk
