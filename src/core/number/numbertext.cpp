#include "number/numbertext.h"

#include "number/extended.h"
#include "number/extendedx87.h" // for VARNESK_HAVE_X87: strtold reads the x87 format on either backend

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <gmp.h>
#include <locale.h>
#include <mpfr.h>

namespace varnesk {

namespace {

// The fast path takes a mantissa of at most this many significant digits, which fits a
// 64-bit integer and so an extended value exactly.
constexpr int fastDigits = 19;
// 10^27 = 5^27 × 2^27 and 5^27 < 2^64: every power up to it is exact in extended.
constexpr int fastPower = 27;

// Decimals whose value lies outside [1E-326, 1E310) are 0 or beyond the double range
// whatever their digits. Inside it every extended value is normal, and every midpoint
// between two of them has at most 822 significant digits; so a mantissa cut after this many
// digits, with a non-zero digit appended for the rest, rounds like the whole.
constexpr int exactDigits = 840;
constexpr std::int64_t zeroMagnitude = -326;
constexpr std::int64_t hugeMagnitude = 310;

constexpr int exponentLimit = 500;

constexpr ExtendedBits powerOfTenBits(int k) {
    std::uint64_t five = 1;
    for (int i = 0; i < k; ++i)
        five *= 5;
    const int shift = std::countl_zero(five);
    return ExtendedBits{static_cast<std::uint16_t>(16383 + 63 - shift + k), five << shift};
}

const std::array<Extended, fastPower + 1>& powersOfTen() {
    static const std::array<Extended, fastPower + 1> table = [] {
        std::array<Extended, fastPower + 1> t;
        for (int k = 0; k <= fastPower; ++k)
            t[k] = Extended::fromBits(powerOfTenBits(k));
        return t;
    }();
    return table;
}

constexpr std::uint64_t uint64PowerOfTen(int k) {
    std::uint64_t p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

bool isDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

// The significant digits of a mantissa: the integer digits followed by the fraction digits,
// leading and trailing zeros left out, with the power of ten of the last digit kept.
class MantissaDigits {
  public:
    MantissaDigits(const char* intBegin, std::size_t intSize, const char* fracBegin, std::size_t fracSize)
        : a_(intBegin), nA_(intSize), b_(fracBegin), nB_(fracSize) {}

    char at(std::size_t g) const { return g < nA_ ? a_[g] : b_[g - nA_]; }
    std::size_t size() const { return nA_ + nB_; }
    std::size_t fractionSize() const { return nB_; }

    // First and last non-zero positions; false when every digit is zero.
    bool bounds(std::size_t& first, std::size_t& last) const {
        std::size_t g = 0;
        const std::size_t n = size();
        while (g < nA_ && a_[g] == '0')
            ++g;
        if (g == nA_) {
            std::size_t f = 0;
            while (f < nB_ && b_[f] == '0')
                ++f;
            if (f == nB_)
                return false;
            g = nA_ + f;
        }
        first = g;
        std::size_t h = n;
        while (h > nA_ && b_[h - 1 - nA_] == '0')
            --h;
        if (h == nA_)
            while (a_[h - 1] == '0')
                --h;
        last = h - 1;
        return true;
    }

  private:
    const char* a_;
    std::size_t nA_;
    const char* b_;
    std::size_t nB_;
};

ReadResult finish(double magnitude, bool negative) {
    if (std::isinf(magnitude))
        return {ReadStatus::outOfRange, 0.0};
    return {ReadStatus::ok, negative ? -magnitude : magnitude};
}

#if defined(VARNESK_HAVE_X87)
locale_t cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

double roundWithStrtold(const char* text) {
    // strtold is correctly rounded to the x87 format; the cast rounds that to a double.
    return static_cast<double>(strtold_l(text, nullptr, cLocale()));
}
#endif

double roundWithMpfr(const char* text) {
    // Every value that reaches here is a normal extended number, so MPFR's own exponent range
    // gives the same 64-bit rounding as the extended one.
    mp_limb_t limbs[64 / GMP_NUMB_BITS] = {};
    __mpfr_struct x;
    mpfr_custom_init_set(&x, MPFR_ZERO_KIND, 0, 64, limbs);
    const mpfr_flags_t flags = mpfr_flags_save();
    mpfr_strtofr(&x, text, nullptr, 10, MPFR_RNDN);
    const double d = mpfr_get_d(&x, MPFR_RNDN);
    mpfr_flags_restore(flags, MPFR_FLAGS_ALL);
    return d;
}

} // namespace

std::string invalidNumberMessage(std::string_view text) {
    std::string m = "'";
    m.append(text);
    m += "' is not a valid floating point value";
    return m;
}

NumberTextError::NumberTextError(std::string_view text)
    : std::runtime_error(invalidNumberMessage(text)), text_(text) {}

namespace detail {

bool haveStrtoldReader() {
#if defined(VARNESK_HAVE_X87)
    return true;
#else
    return false;
#endif
}

ReadResult parseNumberWith(std::string_view text, DecimalSymbol symbol, ExactReader exact,
                           bool fastPath) noexcept {
    const char* p = text.data();
    const char* const end = p + text.size();
    const std::string_view sym = symbol.utf8();

    // The form, scanned greedily in its own order: spaces, sign, digits, the decimal symbol,
    // digits, exponent, spaces.
    while (p != end && *p == ' ')
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Up to 19 significant digits are gathered while scanning, for the fast path.
    std::uint64_t mantissa = 0;
    int significant = 0;
    bool tooMany = false;
    auto gather = [&](char c) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (significant == 0 && digit == 0)
            return;
        if (significant < fastDigits) {
            mantissa = mantissa * 10 + digit;
            ++significant;
        } else {
            tooMany = true;
        }
    };
    const char* const intBegin = p;
    while (p != end && isDigit(*p))
        gather(*p++);
    const char* const intEnd = p;
    const char* fracBegin = p;
    const char* fracEnd = p;
    bool hasSymbol = false;
    if (p != end && *p == sym[0] &&
        (sym.size() == 1 || (static_cast<std::size_t>(end - p) >= sym.size() &&
                             std::memcmp(p + 1, sym.data() + 1, sym.size() - 1) == 0))) {
        hasSymbol = true;
        p += sym.size();
        fracBegin = p;
        while (p != end && isDigit(*p))
            gather(*p++);
        fracEnd = p;
    }
    if (intBegin == intEnd && !hasSymbol)
        return {ReadStatus::notANumber, 0.0};
    int exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        // Once the exponent has reached 500 no further digit belongs to it.
        while (p != end && isDigit(*p) && exponent < exponentLimit) {
            exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (exponentNegative)
            exponent = -exponent;
    }
    while (p != end && *p == ' ')
        ++p;
    if (p != end)
        return {ReadStatus::notANumber, 0.0};

    if (fastPath && !tooMany) {
        if (mantissa == 0)
            return {ReadStatus::ok, negative ? -0.0 : 0.0};
        std::int64_t power = exponent - static_cast<std::int64_t>(fracEnd - fracBegin);
        while (power < -fastPower && mantissa % 10 == 0) {
            mantissa /= 10;
            ++power;
        }
        // Zeros moved from the power into the integer keep it exact ("1E30" is 1000 × 10^27).
        if (power > fastPower && significant + (power - fastPower) <= fastDigits) {
            mantissa *= uint64PowerOfTen(static_cast<int>(power - fastPower));
            power = fastPower;
        }
        if (power >= -fastPower && power <= fastPower) {
            const Extended m = Extended::fromUnsigned(mantissa);
            const Extended& scale = powersOfTen()[static_cast<std::size_t>(power < 0 ? -power : power)];
            // One rounding to extended, then one to double; at most 10^46, so no overflow.
            try {
                const Extended v = power < 0 ? m / scale : m * scale;
                return finish(v.toDouble(), negative);
            } catch (const ArithmeticError&) {
                return {ReadStatus::outOfRange, 0.0};
            }
        }
    }

    const MantissaDigits digits(intBegin, static_cast<std::size_t>(intEnd - intBegin), fracBegin,
                                static_cast<std::size_t>(fracEnd - fracBegin));
    std::size_t first = 0;
    std::size_t last = 0;
    if (!digits.bounds(first, last))
        return {ReadStatus::ok, negative ? -0.0 : 0.0};
    const auto count = static_cast<std::int64_t>(last - first + 1);
    // The value is (digits first..last) × 10^power.
    const std::int64_t power = exponent - static_cast<std::int64_t>(digits.fractionSize()) +
                               static_cast<std::int64_t>(digits.size() - 1 - last);
    const std::int64_t magnitude = power + count; // 10^(magnitude-1) <= value < 10^magnitude
    if (magnitude - 1 >= hugeMagnitude)
        return {ReadStatus::outOfRange, 0.0};
    if (magnitude <= zeroMagnitude)
        return {ReadStatus::ok, negative ? -0.0 : 0.0};

    // The exact path reads a normalised copy: at most exactDigits digits, a sticky 1 for the
    // cut ones (the last significant digit is non-zero, so a cut always drops a non-zero
    // digit), and the power of ten.
    char buffer[exactDigits + 32];
    std::size_t n = 0;
    const std::int64_t kept = count < exactDigits ? count : exactDigits;
    for (std::size_t g = first; n < static_cast<std::size_t>(kept); ++g)
        buffer[n++] = digits.at(g);
    std::int64_t bufferPower = power + (count - kept);
    if (kept < count) {
        buffer[n++] = '1';
        --bufferPower;
    }
    buffer[n++] = 'e';
    const auto r = std::to_chars(buffer + n, buffer + sizeof buffer - 1, bufferPower);
    *r.ptr = '\0';

    double magnitudeValue = 0.0;
#if defined(VARNESK_HAVE_X87)
    magnitudeValue = exact == ExactReader::strtold ? roundWithStrtold(buffer) : roundWithMpfr(buffer);
#else
    (void)exact;
    magnitudeValue = roundWithMpfr(buffer);
#endif
    return finish(magnitudeValue, negative);
}

} // namespace detail

ReadResult parseNumber(std::string_view text, DecimalSymbol symbol) noexcept {
#if defined(VARNESK_EXTENDED_MPFR)
    constexpr auto exact = detail::ExactReader::mpfr;
#else
    constexpr auto exact = detail::ExactReader::strtold;
#endif
    return detail::parseNumberWith(text, symbol, exact, true);
}

double readNumber(std::string_view text, DecimalSymbol symbol) {
    const ReadResult r = parseNumber(text, symbol);
    if (r.status != ReadStatus::ok)
        throw NumberTextError(text);
    return r.value;
}

NumberText formatNumber(double value, DecimalSymbol symbol) {
    NumberText out;
    if (value == 0.0) {
        out.append('0');
        return out;
    }
    if (!std::isfinite(value)) {
        out.append(std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF"));
        return out;
    }

    // The exact decimal value rounded to 18 significant digits: "d.ddddddddddddddddde±x".
    char sci[40];
    const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 17);
    char d[18];
    d[0] = sci[0];
    std::memcpy(d + 1, sci + 2, 17);
    const char* e = sci + 20; // after "e"
    const bool exponentNegative = *e == '-';
    int exp10 = 0;
    std::from_chars(e + 1, r.ptr, exp10);
    if (exponentNegative)
        exp10 = -exp10;

    // Cut to 15 digits by the 16th alone, half away from zero.
    int n = 15;
    if (d[15] >= '5') {
        int i = 14;
        while (i >= 0 && d[i] == '9')
            d[i--] = '0';
        if (i < 0) {
            d[0] = '1';
            ++exp10;
        } else {
            ++d[i];
        }
    }
    while (d[n - 1] == '0')
        --n;
    const int E = exp10 + 1; // the value is 0.d1d2…dn × 10^E

    if (value < 0)
        out.append('-');
    if (E > 15 || E < -3) {
        out.append(d[0]);
        if (n > 1) {
            out.append(symbol.utf8());
            out.append(d + 1, static_cast<std::size_t>(n - 1));
        }
        out.append('E');
        char exp[8];
        const auto x = std::to_chars(exp, exp + sizeof exp, E - 1);
        out.append(exp, static_cast<std::size_t>(x.ptr - exp));
    } else if (E >= 1) {
        if (n <= E) {
            out.append(d, static_cast<std::size_t>(n));
            out.appendZeros(static_cast<std::size_t>(E - n));
        } else {
            out.append(d, static_cast<std::size_t>(E));
            out.append(symbol.utf8());
            out.append(d + E, static_cast<std::size_t>(n - E));
        }
    } else {
        out.append('0');
        out.append(symbol.utf8());
        out.appendZeros(static_cast<std::size_t>(-E));
        out.append(d, static_cast<std::size_t>(n));
    }
    return out;
}

std::string writeNumber(double value, DecimalSymbol symbol) {
    return std::string(formatNumber(value, symbol).view());
}

std::string localizeDefaultText(std::string_view text, DecimalSymbol symbol) {
    std::string out;
    for (char c : text) {
        if (c == '.')
            out.append(symbol.utf8());
        else
            out += c;
    }
    return out;
}

} // namespace varnesk
