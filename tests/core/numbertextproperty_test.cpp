// Random texts and values against GNU MPFR as the reference: a decimal rounded to 64 bits in
// the extended range, then to the nearest double.

#include "number/numbertext.h"

#include <gtest/gtest.h>

#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace varnesk {
namespace {

struct Decimal {
    std::string digits; // ASCII digits, possibly with leading zeros, never empty
    long long power = 0;
    bool negative = false;
};

ReadResult reference(const Decimal& d) {
    const std::string s = d.digits + "e" + std::to_string(d.power);
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    mpfr_t x;
    mpfr_init2(x, 64);
    int t = mpfr_strtofr(x, s.c_str(), nullptr, 10, MPFR_RNDN);
    t = mpfr_check_range(x, t, MPFR_RNDN);
    mpfr_subnormalize(x, t, MPFR_RNDN);
    const bool extendedOverflow = mpfr_inf_p(x) != 0;
    const double v = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    if (extendedOverflow || std::isinf(v))
        return {ReadStatus::outOfRange, 0.0};
    return {ReadStatus::ok, d.negative ? -v : v};
}

// The exact digits of a binary value: 0.D × 10^exponent.
Decimal exactDigits(mpfr_srcptr x) {
    std::vector<char> buffer(1400);
    mpfr_exp_t exponent = 0;
    mpfr_get_str(buffer.data(), &exponent, 10, buffer.size() - 2, x, MPFR_RNDN);
    std::string digits(buffer.data());
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return {digits, static_cast<long long>(exponent) - static_cast<long long>(digits.size()), false};
}

class TextMaker {
  public:
    explicit TextMaker(unsigned seed) : rng_(seed) {}

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return uniform(0, 99) < percent; }
    std::string digits(int n, bool leadingNonZero) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + uniform(i == 0 && leadingNonZero ? 1 : 0, 9));
        return s;
    }

    // A text for a decimal: the digits split anywhere by the symbol, the power spread over
    // the fraction and an exponent, random spaces and signs.
    std::string text(const Decimal& d, DecimalSymbol symbol) {
        const auto n = static_cast<long long>(d.digits.size());
        const long long fraction = uniform(0, 3) == 0 ? 0 : uniform(0, static_cast<int>(n));
        const long long exponent = d.power + fraction;
        std::string s(static_cast<std::size_t>(uniform(0, 2)), ' ');
        if (d.negative)
            s += '-';
        else if (chance(20))
            s += '+';
        s.append(d.digits, 0, static_cast<std::size_t>(n - fraction));
        if (fraction > 0 || chance(30)) {
            s.append(symbol.utf8());
            s.append(d.digits, static_cast<std::size_t>(n - fraction));
        }
        if (exponent != 0 || chance(10)) {
            s += chance(50) ? 'E' : 'e';
            if (exponent < 0)
                s += '-';
            else if (chance(30))
                s += '+';
            s += std::to_string(exponent < 0 ? -exponent : exponent);
        }
        s.append(static_cast<std::size_t>(uniform(0, 2)), ' ');
        return s;
    }

    Decimal plain(int maxDigits, int minPower, int maxPower) {
        Decimal d;
        d.digits = std::string(static_cast<std::size_t>(uniform(0, 3) == 0 ? uniform(1, 3) : 0), '0') +
                   digits(uniform(1, maxDigits), false);
        d.power = uniform(minPower, maxPower);
        d.negative = chance(50);
        return d;
    }

    // Near a midpoint of the extended format or of doubles, where a cut or misread last digit
    // changes the rounding: the exact midpoint, a little above it, a little below it.
    Decimal nearMidpoint() {
        mpfr_t x;
        mpfr_init2(x, 66);
        const bool ofDouble = chance(30);
        std::uint64_t significand = rng_() | (std::uint64_t{1} << 63);
        if (ofDouble)
            significand &= ~std::uint64_t{0} << 11;
        mpfr_set_uj_2exp(x, significand, uniform(-1140, 960), MPFR_RNDN);
        // Half a unit of the format above it.
        mpfr_t half;
        mpfr_init2(half, 66);
        mpfr_set_ui_2exp(half, 1, mpfr_get_exp(x) - (ofDouble ? 54 : 65), MPFR_RNDN);
        mpfr_add(x, x, half, MPFR_RNDN);
        Decimal d = exactDigits(x);
        mpfr_clear(x);
        mpfr_clear(half);
        switch (uniform(0, 3)) {
        case 0:
            break;
        case 1: { // a little above: zeros, then a non-zero digit
            const int zeros = uniform(0, 1000);
            d.digits += std::string(static_cast<std::size_t>(zeros), '0') + "1";
            d.power -= zeros + 1;
            break;
        }
        default: { // a little below: the last digit one less, then nines
            const int nines = uniform(0, 1000);
            std::size_t i = d.digits.size() - 1;
            while (d.digits[i] == '0')
                d.digits[i--] = '9';
            --d.digits[i];
            d.digits += std::string(static_cast<std::size_t>(nines), '9');
            d.power -= nines;
            break;
        }
        }
        d.negative = chance(50);
        return d;
    }

  private:
    std::mt19937_64 rng_;
};

void expectSameAsReference(const std::string& text, DecimalSymbol symbol, const ReadResult& expected) {
    for (auto exact : {detail::ExactReader::strtold, detail::ExactReader::mpfr}) {
        for (bool fast : {true, false}) {
            const ReadResult r = detail::parseNumberWith(text, symbol, exact, fast);
            ASSERT_EQ(r.status, expected.status) << '"' << text << '"' << (fast ? " fast" : "");
            if (r.status == ReadStatus::ok) {
                ASSERT_EQ(r.value, expected.value) << '"' << text << '"';
                ASSERT_EQ(std::signbit(r.value), std::signbit(expected.value)) << '"' << text << '"';
            }
        }
    }
}

TEST(NumberTextProperty, RandomTextsReadLikeTheReference) {
    TextMaker maker(20261217);
    const DecimalSymbol symbols[] = {DecimalSymbol(), DecimalSymbol(U','), DecimalSymbol(U'\u066B')};
    for (int i = 0; i < 60000; ++i) {
        Decimal d;
        switch (i % 4) {
        case 0:
            d = maker.plain(19, -30, 10);
            break; // the fast path and just beyond it
        case 1:
            d = maker.plain(25, -360, 320);
            break; // the whole double range and beyond
        case 2:
            d = maker.plain(60, -400, 300);
            break;
        default:
            d = maker.nearMidpoint();
            break;
        }
        const DecimalSymbol symbol = symbols[i % 3];
        expectSameAsReference(maker.text(d, symbol), symbol, reference(d));
    }
}

TEST(NumberTextProperty, WrittenTextsReadBackAndRewriteUnchanged) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 200000; ++i) {
        double x = 0;
        do {
            const std::uint64_t bits = rng();
            std::memcpy(&x, &bits, sizeof x);
        } while (!std::isfinite(x) || x == 0);
        const std::string text = writeNumber(x, DecimalSymbol());
        const ReadResult r = parseNumber(text, DecimalSymbol());
        ASSERT_EQ(r.status, ReadStatus::ok) << text;
        const double y = r.value;
        ASSERT_EQ(writeNumber(y, DecimalSymbol()), text) << x;
        ASSERT_LE(std::fabs(y - x), std::fabs(x) * 5.2e-15 + DBL_TRUE_MIN) << text;
        const bool fixed = std::fabs(y) >= 1e-4 && std::fabs(y) < 1e15;
        ASSERT_EQ(text.find('E') == std::string::npos, fixed) << text;
        ASSERT_EQ(text.find("E+"), std::string::npos);
        ASSERT_EQ(text.find("E0"), std::string::npos);
        ASSERT_EQ(text.find("E-0"), std::string::npos);
    }
}

} // namespace
} // namespace varnesk
