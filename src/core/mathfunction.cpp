#include "mathfunction.h"

#include "arithmeticfault.h"
#include "mpfrimage.h"

#include <iterator>

namespace varnesk {

namespace {

using namespace mpfrimage;

using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct Entry {
    MathFunction function;
    std::string_view name;
    Unary unary; // null for pow
};

// Every function once: the name it prints by and the MPFR function that computes it.
const Entry entries[] = {
    {MathFunction::sqrt, "sqrt", mpfr_sqrt},   {MathFunction::exp, "exp", mpfr_exp},
    {MathFunction::log, "log", mpfr_log},      {MathFunction::sinh, "sinh", mpfr_sinh},
    {MathFunction::cosh, "cosh", mpfr_cosh},   {MathFunction::tanh, "tanh", mpfr_tanh},
    {MathFunction::sin, "sin", mpfr_sin},      {MathFunction::cos, "cos", mpfr_cos},
    {MathFunction::tgamma, "tgamma", mpfr_gamma}, {MathFunction::pow, "^", nullptr},
};

const Entry& entry(MathFunction function) {
    const auto i = static_cast<std::size_t>(function);
    static_assert(std::size(entries) == static_cast<std::size_t>(MathFunction::pow) + 1);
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
    int ternary = e.unary ? e.unary(r.get(), a.get(), MPFR_RNDN) : mpfr_pow(r.get(), a.get(), b.get(), MPFR_RNDN);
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
