#pragma once

#include "number/decimalsymbol.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace varnesk {

// Outcome of reading a text as a number.
enum class ReadStatus {
    ok,
    notANumber, // the text does not have the form of a number
    outOfRange, // it has the form, but its value lies beyond the double range
};

struct ReadResult {
    ReadStatus status = ReadStatus::notANumber;
    double value = 0.0;
};

// Reads a field's text: optional spaces, optional sign, digits with at most one decimal
// symbol, optional exponent, optional spaces, nothing else. The decimal value is rounded to
// extended precision, then to a double. Any length of text, in time linear in its length;
// independent of the process locale.
ReadResult parseNumber(std::string_view text, DecimalSymbol symbol) noexcept;

// The error raised when a field's text cannot be read as a number.
class NumberTextError : public std::runtime_error {
  public:
    explicit NumberTextError(std::string_view text);
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// "'%s' is not a valid floating point value" with the text in place of %s.
std::string invalidNumberMessage(std::string_view text);

// parseNumber, raising NumberTextError for both kinds of failure.
double readNumber(std::string_view text, DecimalSymbol symbol);

// The number text of a double: at most 15 significant digits (the 18-digit rounding of the
// value cut at its 16th digit, half away from zero), fixed notation for
// 0.0001 <= |value| < 1E15, scientific ("1.5E-10") otherwise, "0" for both zeros.
// Independent of the process locale.
std::string writeNumber(double value, DecimalSymbol symbol);

// The same text in a buffer of its own, for callers that copy it on anyway.
class NumberText {
  public:
    std::string_view view() const { return {data_, size_}; }

  private:
    friend NumberText formatNumber(double value, DecimalSymbol symbol);
    void append(char c) { data_[size_++] = c; }
    void append(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            data_[size_++] = s[i];
    }
    void append(std::string_view s) { append(s.data(), s.size()); }
    void appendZeros(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            data_[size_++] = '0';
    }
    // The longest text: a sign, 15 digits, three leading zeros, "0", a 4-byte symbol, "E-324".
    char data_[40] = {};
    std::size_t size_ = 0;
};

NumberText formatNumber(double value, DecimalSymbol symbol);

namespace detail {

// The exact routine that rounds a decimal which the fast path (at most 19 significant digits
// and a power of ten within ±27) does not take. Both give the same values.
enum class ExactReader {
    strtold, // the C library's strtold under a pinned "C" locale, where long double is the x87 format
    mpfr,    // GNU MPFR
};

// parseNumber with a chosen exact routine, and with the fast path optionally switched off, so
// the routines can be checked against each other.
ReadResult parseNumberWith(std::string_view text, DecimalSymbol symbol, ExactReader exact,
                           bool fastPath) noexcept;

// Whether ExactReader::strtold is available; elsewhere it falls back to MPFR.
bool haveStrtoldReader();

} // namespace detail

// A default text of a page, which is written with a full stop, in the notation of the given
// decimal symbol.
std::string localizeDefaultText(std::string_view text, DecimalSymbol symbol);

} // namespace varnesk
