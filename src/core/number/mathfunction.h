#pragma once

#include "number/extendedbits.h"

#include <cstdint>
#include <string_view>

namespace varnesk {

// The functions a formula may call besides + - * /. Each is printed by the name it computes by.
enum class MathFunction : std::uint8_t {
    sqrt,
    exp,
    log, // natural logarithm
    sinh,
    cosh,
    tanh,
    sin, // radians
    cos, // radians
    tgamma,
    pow, // of two arguments, printed "x ^ y"
    floor,
    ceil,
    min, // of two arguments, printed "min(x, y)"
    max,
};

// Whether the function takes two arguments.
constexpr bool takesTwo(MathFunction function) {
    return function == MathFunction::pow || function == MathFunction::min || function == MathFunction::max;
}

// "sqrt", "exp", …; "^" for pow.
std::string_view functionName(MathFunction function);

// The function of an extended value (pow: of two), correctly rounded to the extended format
// (to nearest, ties to even, subnormals included). Both extended backends compute it here with
// MPFR, so a formula that calls functions gives the same bits on either. Throws ArithmeticError:
// outsideDomain for an argument where the function has no finite real value (sqrt(-1),
// log(0), 0 ^ -1, tgamma(-2)), overflow for a result beyond the extended range.
ExtendedBits computeFunction(MathFunction function, ExtendedBits x, ExtendedBits y = {});

// The functions as hidden friends of a formula's number type X, which X derives from; X provides
// `static X call(MathFunction, const X& x)` and `static X call(MathFunction, const X& x, const X& y)`.
// A formula written once as a template calls them unqualified (sqrt(Ae), pow(f, 1.46)) for
// either number type.
template <class X> struct FormulaFunctions {
    friend X sqrt(const X& x) { return X::call(MathFunction::sqrt, x); }
    friend X exp(const X& x) { return X::call(MathFunction::exp, x); }
    friend X log(const X& x) { return X::call(MathFunction::log, x); }
    friend X sinh(const X& x) { return X::call(MathFunction::sinh, x); }
    friend X cosh(const X& x) { return X::call(MathFunction::cosh, x); }
    friend X tanh(const X& x) { return X::call(MathFunction::tanh, x); }
    friend X sin(const X& x) { return X::call(MathFunction::sin, x); }
    friend X cos(const X& x) { return X::call(MathFunction::cos, x); }
    friend X tgamma(const X& x) { return X::call(MathFunction::tgamma, x); }
    friend X pow(const X& base, const X& exponent) { return X::call(MathFunction::pow, base, exponent); }
    friend X floor(const X& x) { return X::call(MathFunction::floor, x); }
    friend X ceil(const X& x) { return X::call(MathFunction::ceil, x); }
    friend X min(const X& x, const X& y) { return X::call(MathFunction::min, x, y); }
    friend X max(const X& x, const X& y) { return X::call(MathFunction::max, x, y); }
};

} // namespace varnesk
