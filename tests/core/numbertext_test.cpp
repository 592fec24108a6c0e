// Reading and writing number texts: the tables of the reading and writing rules.

#include "number/numbertext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace varnesk {
namespace {

// Runs tables of doubles and texts through writeNumber and parseNumber, then checks readNumber,
// which throws on failure, and localizeDefaultText. Writing is compared as exact text; reading
// goes through expectRead as a status, a value and the sign of zero. The symbols declared here are
// shared by the tests, and the default-constructed one stands for the point. Two different
// rounding rules are fixed: written texts keep 15 significant digits, while read texts are rounded
// to extended precision first and to double second.
const DecimalSymbol point;
const DecimalSymbol comma(U',');
const DecimalSymbol arabic(U'\u066B'); // ARABIC DECIMAL SEPARATOR, two bytes in UTF-8

struct WriteCase {
    double value;
    const char* text;
};

TEST(WriteNumber, TextsOfResults) {
    // Rounding comes before the choice of notation. 999999999999999.9 becomes 10^15 at 15 digits
    // and so takes the exponent form, while the double just below 0.0001 rounds up to 0.0001 and
    // stays fixed. A 16th digit of 5 goes up whatever stands before it: 1000000000000025 gives a
    // significand ending in 03, where ties to even would give 02.
    const WriteCase cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {85 / 26.6, "3.19548872180451"},
        {100, "100"},
        {1200, "1200"},
        {-2.5, "-2.5"},
        {123456789012345.6, "123456789012346"},
        {999999999999999.9, "1E15"},
        {1e15, "1E15"},
        {1000000000000005, "1.00000000000001E15"},
        {1000000000000025, "1.00000000000003E15"},
        {1e20, "1E20"},
        {6.02e23, "6.02E23"},
        {0.0001, "0.0001"},
        {std::nextafter(0.0001, 0.0), "0.0001"},
        {0.00012, "0.00012"},
        {0.000012, "1.2E-5"},
        {1e-5, "1E-5"},
        {-1.2e-5, "-1.2E-5"},
        {1.5e-10, "1.5E-10"},
        {DBL_MAX, "1.79769313486232E308"},
        {-DBL_MAX, "-1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {0.0, "0"},
        {-0.0, "0"},
        // Fixed notation down to 0.0001 and up to 15 integer digits, filled with zeros.
        {0.05, "0.05"},
        {0.000999, "0.000999"},
        {12.5, "12.5"},
        {999999999999999, "999999999999999"},
        {100000000000000, "100000000000000"},
        {1e16, "1E16"},
        {1.5e300, "1.5E300"},
        // The 16th digit alone decides: 0.15 is 0.1499999999999999944…, whose 18 digits end in 994.
        {0.15, "0.15"},
        {1.0000000000000049, "1"},               // …04884…
        {1.000000000000005, "1.00000000000001"}, // …05107…
        {9.999999999999995, "9.99999999999999"}, // …99467…
        {9.999999999999996, "10"},               // …99644…: the carry runs through
        {-9.999999999999996e-5, "-0.0001"},
        {0.30000000000000004, "0.3"},
        // The 18-digit figure carries into the 16th digit (…9484998… becomes …948500): cut
        // from more digits, these would end one lower. Beside each, the double just below.
        {204199.8502379485, "204199.850237949"},
        {std::nextafter(204199.8502379485, 0.0), "204199.850237948"},
        {73316.52872996105, "73316.5287299611"},
        {std::nextafter(73316.52872996105, 0.0), "73316.528729961"},
        {984849.6039387075, "984849.603938708"},
        {std::nextafter(984849.6039387075, 0.0), "984849.603938707"},
        {-984849.6039387075, "-984849.603938708"},
    };
    for (const WriteCase& c : cases)
        EXPECT_EQ(writeNumber(c.value, point), c.text) << "value " << c.value;
}

// These names go one way: parseNumber refuses INF and NAN as notANumber, so a written non-finite
// value does not read back.
TEST(WriteNumber, NamesValuesThatNoStepProduces) {
    EXPECT_EQ(writeNumber(std::numeric_limits<double>::infinity(), point), "INF");
    EXPECT_EQ(writeNumber(-std::numeric_limits<double>::infinity(), point), "-INF");
    EXPECT_EQ(writeNumber(std::numeric_limits<double>::quiet_NaN(), point), "NAN");
}

// The symbol changes nothing but the point: digits, sign and exponent stay as they are, and 1200,
// having no fraction, gets no symbol. The Arabic symbol takes two bytes, so code that patched a
// single byte in place would damage the text.
TEST(WriteNumber, PutsTheDecimalSymbolInPlaceOfThePoint) {
    EXPECT_EQ(writeNumber(2.0 / 3.0, comma), "0,666666666666667");
    EXPECT_EQ(writeNumber(-1.5e-10, comma), "-1,5E-10");
    EXPECT_EQ(writeNumber(1200, comma), "1200");
    EXPECT_EQ(writeNumber(12.5, arabic), "12\u066B5");
    EXPECT_EQ(writeNumber(0.0001, arabic), "0\u066B0001");
    EXPECT_EQ(writeNumber(std::numeric_limits<double>::denorm_min(), comma), "4,94065645841247E-324");
    EXPECT_EQ(writeNumber(DBL_MAX, arabic), "1\u066B79769313486232E308");
}

// The text is a string_view so that a row can hold NUL bytes with an explicit length; a plain C
// string would end at the first one.
struct ReadCase {
    std::string_view text;
    ReadStatus status;
    // Rows that expect a failure leave this out, since expectRead compares values only when both
    // statuses are ok.
    double value = 0.0;
};

constexpr ReadStatus ok = ReadStatus::ok;
constexpr ReadStatus notANumber = ReadStatus::notANumber;
constexpr ReadStatus outOfRange = ReadStatus::outOfRange;

// Checks one row under the given symbol. A wrong status is reported alone, because the value of a
// failed read would add nothing; the checks are non-fatal, so the remaining rows of a table still
// run.
void expectRead(const ReadCase& c, DecimalSymbol symbol) {
    const ReadResult r = parseNumber(c.text, symbol);
    EXPECT_EQ(r.status, c.status) << '"' << c.text << '"';
    if (r.status == ok && c.status == ok) {
        EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
        // -0.0 == 0.0 holds, so the comparison above cannot tell "-0" from "0"; the sign bit can.
        EXPECT_EQ(std::signbit(r.value), std::signbit(c.value)) << '"' << c.text << '"';
    }
}

TEST(ParseNumber, FormAndValue) {
    // Underflow is ok and gives a signed zero, overflow is outOfRange, and an exponent of 5000 is
    // refused as form, even in 0E5000. An exponent mark without digits is ignored, and a lone
    // symbol reads as zero. For the double rounding, take 9007199254740993.0001: extended steps
    // there are 2^-10, so the .0001 is dropped, leaving a tie between ...992 and ...994 that goes
    // to the even ...992.
    const ReadCase cases[] = {
        {"85", ok, 85},
        {" 12 ", ok, 12},
        {"+1.5e3", ok, 1500},
        {"+.5e+1", ok, 5},
        {"1.", ok, 1},
        {"5.", ok, 5},
        {".5", ok, 0.5},
        {".", ok, 0.0},
        {"-.", ok, -0.0},
        {"-0", ok, -0.0},
        {"-0.000E7", ok, -0.0},
        {"1e", ok, 1},
        {"1E+", ok, 1},
        {"1e-", ok, 1},
        {"1E-400", ok, 0.0},
        {"-1E-400", ok, -0.0},
        {"26.5", ok, 26.5},
        {"0.45", ok, 0.45},
        {"   -2.5E-3   ", ok, -2.5e-3},
        {"007", ok, 7},
        {"1E0000000000000003", ok, 1000}, // leading zeros never reach 500
        {"1E30", ok, 1e30},
        {"123456789012345678901234567890", ok, 123456789012345678901234567890.0},
        {"0.000000000000000000000000000000000001", ok, 1e-36},
        {"1.7976931348623158e308", ok, DBL_MAX},
        {"4.9406564584124654e-324", ok, std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062328e-324", ok, std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062327e-324", ok, 0.0},
        {"1E-4999", ok, 0.0},
        // Rounded to extended first: just above a double midpoint by less than half an
        // extended unit, so the midpoint ties to even (correct rounding would give ...0363).
        {"3696859615.572036028", ok, 3696859615.572036},
        {"9007199254740993.0001", ok, 9007199254740992.0},
        // 1 + 2^-53 + 2^-66: the extended rounding drops the 2^-66, and the tie goes to even.
        {"1.000000000000000111035854989671722847788259969092905521392822265625", ok, 1.0},
        {" -0000.0000e0000000000003 ", ok, -0.0},
        {"1E400", outOfRange},
        {"1E500", outOfRange},
        {"-1E4999", outOfRange},
        {"1E4999", outOfRange},
        {"1.7976931348623159e308", outOfRange},
        {"", notANumber},
        {"   ", notANumber},
        {"-", notANumber},
        {"+", notANumber},
        {"E5", notANumber},
        {"-E5", notANumber},
        {"1,5", notANumber},
        {"1.5.2", notANumber},
        {"..", notANumber},
        {"12a", notANumber},
        {"1 2", notANumber},
        {"\t1", notANumber},
        {"1\t", notANumber},
        {"INF", notANumber},
        {"NAN", notANumber},
        {"1E5000", notANumber},
        {"0E5000", notANumber},
        {"1E+-5", notANumber},
        {"+-1", notANumber},
        {"1e5e5", notANumber},
        {"1 000", notANumber},
        {"0x10", notANumber},
        {"1\xC2\xA0", notANumber}, // a no-break space is not a space
        {std::string_view("\0 12 \0-.", 9), notANumber},
        {"\xD9\xAB"
         "5",
         notANumber},
    };
    for (const ReadCase& c : cases)
        expectRead(c, point);
}

TEST(ParseNumber, TakesOnlyTheRegionalDecimalSymbol) {
    // The point loses its meaning once the comma is the symbol: it is accepted neither as a
    // decimal mark nor for grouping, so 1.000,5 fails as well.
    const ReadCase commaCases[] = {
        {"0,15", ok, 0.15},   {"-1,5E-3", ok, -1.5e-3}, {",5", ok, 0.5},         {",", ok, 0.0},
        {"0.15", notANumber}, {"1,5,2", notANumber},    {"1.000,5", notANumber}, {"1.5", notANumber},
    };
    for (const ReadCase& c : commaCases)
        expectRead(c, comma);

    // A two-byte symbol has to match whole. Comparing the first byte alone would accept both a
    // cut-off symbol and U+066C.
    const ReadCase arabicCases[] = {
        {"0\u066B15", ok, 0.15},
        {"\u066B5e1", ok, 5},
        {"-\u066B", ok, -0.0},
        {"1\u066B", ok, 1},
        {"0.15", notANumber},
        {"0,15", notANumber},
        {"1\xD9", notANumber}, // the symbol's first byte alone
        {"1\xD9\xAC"
         "5",
         notANumber}, // U+066C, same first byte
    };
    for (const ReadCase& c : arabicCases)
        expectRead(c, arabic);
}

TEST(ParseNumber, ScansTheSymbolAfterTheDigitsInTheFormsOrder) {
    // A symbol that is also a letter of the form is taken where the form reaches it first.
    expectRead({"1E5", ok, 1.5}, DecimalSymbol(U'E'));
    // The first E is taken as the symbol and gives 1.5; the e after the fraction is then free to
    // be the exponent mark, so the result is 1.5 × 10^2 = 150.
    expectRead({"1E5e2", ok, 150}, DecimalSymbol(U'E'));
    // Leading spaces are skipped before the digits, so the first space is not the symbol. The one
    // after the 1 is, and the last is trailing space again.
    expectRead({" 1 5 ", ok, 1.5}, DecimalSymbol(U' '));
}

// readNumber turns a failed status into a NumberTextError that carries the text. The 1E400 line
// shows that outOfRange throws the same type as a malformed text.
TEST(ReadNumber, RaisesTheMessageNamingTheText) {
    EXPECT_EQ(readNumber("0,15", comma), 0.15);
    try {
        readNumber("12a", point);
        // Reached only if nothing was thrown; FAIL also leaves the test, so the checks after the
        // try block are then skipped.
        FAIL() << "no error for 12a";
    } catch (const NumberTextError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid floating point value");
        EXPECT_EQ(e.text(), "12a");
    }
    EXPECT_THROW(readNumber("1E400", point), NumberTextError);
    EXPECT_EQ(invalidNumberMessage(""), "'' is not a valid floating point value");
}

TEST(LocalizeDefaultText, WritesTheSymbolForThePoint) {
    EXPECT_EQ(localizeDefaultText("0.45", comma), "0,45");
    EXPECT_EQ(localizeDefaultText("26.5", arabic), "26\u066B5");
    EXPECT_EQ(localizeDefaultText("85", comma), "85");
    // The localized text has to be readable under the same symbol, or a default would be refused
    // as input.
    EXPECT_EQ(parseNumber(localizeDefaultText("0.45", arabic), arabic).value, 0.45);
}

} // namespace
} // namespace varnesk
