/*
 * Converts between decimal texts and doubles, with MPFR doing the binary arithmetic. Reading scans
 * the text by hand, reduces it to significant digits and a power of ten, and rounds that to 64
 * bits and then to 53. Writing goes the other way: it takes the exact decimal expansion and does
 * all rounding on the digit characters. Both change MPFR's exponent range, the one state that
 * outlives a call, through a guard object that restores it.
 */
#include "reference.h"

#include <mpfr.h>

#include <cmath>
#include <cstddef>
#include <string>

namespace varnesk::reference {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Sets an IEEE-style exponent range for the duration of a conversion and puts the caller's
// range back afterwards, so the core's own MPFR use is not disturbed.
class ExponentRange {
  public:
    // The initialisers save the current range before the body replaces it.
    ExponentRange(mpfr_exp_t emin, mpfr_exp_t emax) : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
    }
    ~ExponentRange() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    // A copy would restore the saved range a second time, perhaps over a newer one.
    ExponentRange(const ExponentRange&) = delete;
    ExponentRange& operator=(const ExponentRange&) = delete;

  private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

// MPFR exponents (value = 0.1xxx₂ × 2^e): the smallest subnormal and the largest finite value.
constexpr mpfr_exp_t extendedEmin = -16444; // 2^-16445
constexpr mpfr_exp_t extendedEmax = 16384;
// The minimum has to be the smallest subnormal's exponent, because mpfr_subnormalize works out how
// many bits a small value keeps from the current emin.
constexpr mpfr_exp_t doubleEmin = -1073; // 2^-1074
constexpr mpfr_exp_t doubleEmax = 1024;

} // namespace

Reading read(std::string_view text, std::string_view separator) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string digits;
    long long fractionDigits = 0;
    bool mantissa = false;
    while (i < n && isDigit(text[i])) {
        digits += text[i++];
        mantissa = true;
    }
    // A separator alone counts as a mantissa, so "." reads as 0 and "1." as 1. An empty separator
    // would match at every position, hence the first test.
    if (!separator.empty() && text.substr(i).starts_with(separator)) {
        i += separator.size();
        mantissa = true;
        while (i < n && isDigit(text[i])) {
            digits += text[i++];
            ++fractionDigits;
        }
    }
    if (!mantissa)
        return {};
    // An exponent mark without digits leaves 0, so "1e" is 1. In "1E4999" the value is still 499
    // before the last digit, so all four are taken; in "1E5000" the scan stops at 500 and the
    // leftover 0 makes the text not a number.
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        // Digits belong to the exponent only while it is below 500.
        while (i < n && isDigit(text[i]) && exponent < 500)
            exponent = exponent * 10 + (text[i++] - '0');
        if (exponentNegative)
            exponent = -exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return {};

    // With no non-zero digit both searches would give npos, so zero returns here, keeping its
    // sign.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {Status::ok, negative ? -0.0 : 0.0};
    const std::size_t last = digits.find_last_not_of('0');
    // Makes up for the fraction digits and for the trailing zeros dropped. "1200.50" has digits
    // 120050, two of them fractional and one a trailing zero, so the scale is 0 - 2 + 1 = -1 and
    // the result is 12005e-1.
    const long long scale = exponent - fractionDigits + static_cast<long long>(digits.size() - 1 - last);
    const std::string normalised = digits.substr(first, last - first + 1) + "e" + std::to_string(scale);

    mpfr_t extended;
    mpfr_t result;
    mpfr_init2(extended, 64);
    mpfr_init2(result, 53);
    {
        const ExponentRange range(extendedEmin, extendedEmax);
        // The ternary value t says which way the last rounding went; mpfr_subnormalize needs it to
        // avoid rounding a subnormal twice within this step.
        int t = mpfr_strtofr(extended, normalised.c_str(), nullptr, 10, MPFR_RNDN);
        t = mpfr_check_range(extended, t, MPFR_RNDN);
        mpfr_subnormalize(extended, t, MPFR_RNDN);
    }
    {
        const ExponentRange range(doubleEmin, doubleEmax);
        // Starts from the value already rounded to 64 bits, not from the text, since the rule asks
        // for both roundings.
        int t = mpfr_set(result, extended, MPFR_RNDN);
        t = mpfr_check_range(result, t, MPFR_RNDN);
        mpfr_subnormalize(result, t, MPFR_RNDN);
    }
    // The result already fits a double, so this conversion rounds nothing. Overflow arrives as
    // infinity and is refused below, while underflow is an accepted zero.
    double value = mpfr_get_d(result, MPFR_RNDN);
    mpfr_clear(extended);
    mpfr_clear(result);
    if (std::isinf(value))
        return {Status::outOfRange, 0.0};
    return {Status::ok, negative ? -value : value};
}

std::string write(double value, std::string_view separator) {
    // Also catches -0.0, which is therefore written without a sign.
    if (value == 0.0)
        return "0";
    // 800 digits hold the exact expansion of every double (at most 767 significant digits).
    constexpr std::size_t exactDigits = 800;
    const ExponentRange range(mpfr_get_emin_min(), mpfr_get_emax_max());
    mpfr_t x;
    mpfr_init2(x, 53);
    mpfr_set_d(x, std::fabs(value), MPFR_RNDN);
    mpfr_exp_t e = 0; // x = 0.d1d2… × 10^e
    // Asking for 800 digits returns that many, padded with zeros, so the fixed indexes below
    // exist.
    char* raw = mpfr_get_str(nullptr, &e, 10, exactDigits, x, MPFR_RNDN);
    std::string exact(raw);
    mpfr_free_str(raw);
    mpfr_clear(x);
    long long decimalExponent = e;

    // Rounds the digit string to `keep` digits upwards, carrying into a new leading digit.
    auto roundUp = [&](std::string& d) {
        std::size_t k = d.size();
        while (k > 0) {
            --k;
            if (d[k] != '9') {
                ++d[k];
                return;
            }
            d[k] = '0';
        }
        // Reached only when every digit was 9: 999 has become 000, then turns into 100 with the
        // exponent one higher, so the length stays the same.
        d.insert(d.begin(), '1');
        d.pop_back();
        ++decimalExponent;
    };

    // 18 digits, ties to even.
    std::string d18 = exact.substr(0, 18);
    const char next = exact[18];
    const bool restNonZero = exact.find_first_not_of('0', 19) != std::string::npos;
    const bool up = next > '5' || (next == '5' && (restNonZero || ((d18[17] - '0') % 2 == 1)));
    if (up)
        roundUp(d18);

    // The 16th digit alone decides the cut to 15.
    std::string digits = d18.substr(0, 15);
    // For 1000000000000025 the first 15 digits end in 2 and the 16th is 5, so they end in 3 and
    // the text is 1.00000000000003E15.
    if (d18[15] >= '5')
        roundUp(digits);
    digits.erase(digits.find_last_not_of('0') + 1);

    const long long count = static_cast<long long>(digits.size());
    const long long E = decimalExponent;
    std::string out = value < 0 ? "-" : "";
    // E counts the digits before the separator, as the value is 0.d1d2… × 10^E. 0.0001 has E = -3
    // and stays fixed; 0.000012 has E = -4 and becomes 1.2E-5.
    if (E > 15 || E < -3) {
        out += digits[0];
        if (count > 1) {
            out.append(separator);
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(E - 1);
    } else if (E >= 1) {
        // Puts back zeros stripped from a whole number: 1200 has digits 12 and E = 4, so two zeros
        // follow.
        if (count <= E) {
            out += digits;
            out.append(static_cast<std::size_t>(E - count), '0');
        } else {
            out.append(digits, 0, static_cast<std::size_t>(E));
            out.append(separator);
            out.append(digits, static_cast<std::size_t>(E));
        }
    } else {
        out += '0';
        out.append(separator);
        // 0.05 has digit 5 and E = -1, so one zero goes between the separator and the digit.
        out.append(static_cast<std::size_t>(-E), '0');
        out += digits;
    }
    return out;
}

} // namespace varnesk::reference
