#pragma once

// Independent references for the number-text rules, used by the differential fuzzers: the
// form of a number is checked by a grammar of their own, values are converted exactly with
// GNU MPFR. Nothing here calls the core.

#include <string>
#include <string_view>

namespace varnesk::reference {

enum class Status { ok, notANumber, outOfRange };

struct Reading {
    Status status = Status::notANumber;
    double value = 0.0;
};

// The reading rule: the decimal value correctly rounded to the 80-bit extended format
// (64-bit significand, its exponent range with subnormals), then to a double.
Reading read(std::string_view text, std::string_view separator);

// The writing rule: the exact decimal value of the double rounded to 18 significant digits
// (ties to even), cut at the 16th digit (half up), then fixed or scientific notation.
// The double must be finite.
std::string write(double value, std::string_view separator);

} // namespace varnesk::reference
