// Functions in formulas: correctly rounded to the extended format on either backend, printed as
// a reader writes them, and stopping a step where they have no value.

#include "formulareader.h"
#include "model/explain.h"
#include "number/numbertext.h"
#include "pagetexts.h"

#include <gtest/gtest.h>

#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace varnesk::testing {
namespace {

using X = StepValue;

// The extended value nearest to a decimal text, subnormals included: the x87 format's exponent
// range with MPFR's subnormal rounding.
ExtendedBits nearestExtended(const char* decimal) {
    // MPFR's exponent range is a setting shared by later calls, so it is saved here and put back
    // at the end.
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    // MPFR takes the significand from 1/2 up to 1, so the smallest subnormal, 2^-16445, is 1/2 ×
    // 2^-16444 and has the exponent -16444.
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    mpfr_t x;
    mpfr_init2(x, 64);
    // The returned value tells in which direction the text was rounded. mpfr_subnormalize needs it
    // to avoid rounding twice when it cuts the result to fewer bits.
    const int ternary = mpfr_set_str(x, decimal, 10, MPFR_RNDN);
    mpfr_subnormalize(x, ternary, MPFR_RNDN);
    ExtendedBits b;
    mpz_t m;
    mpz_init(m);
    // x = m × 2^e with a 64-bit m; the format keeps m × 2^(biased − 16446), biased 0 below the
    // normal range with the value m × 2^-16445.
    const mpfr_exp_t e = mpfr_get_z_2exp(m, x);
    // The sign is taken from x below, so only the magnitude is kept here.
    mpz_abs(m, m);
    std::uint64_t significand = mpz_get_ui(m);
    // For the value 1, m is 2^63 and e is -63, which gives 16383, the format's exponent for 1.
    long biased = e + 16446;
    // Below the normal range the significand moves right instead. For the smallest subnormal e is
    // -16508, biased is -62, and the shift by 63 leaves 1. No set bits are lost, since the value
    // was already rounded to the bits that remain.
    if (biased < 1) {
        significand >>= 1 - biased;
        biased = 0;
    }
    b.significand = significand;
    // The sign is the top bit, the exponent the 15 bits below it.
    b.signExponent = static_cast<std::uint16_t>((mpfr_signbit(x) ? 0x8000 : 0) | biased);
    mpz_clear(m);
    mpfr_clear(x);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return b;
}

// The operands are texts, read as doubles by the test; a step that uses only a gets "0" for b.
struct FunctionCase {
    const char* plain; // the formula as printed
    Step step;         // over the operands a and b
    const char* a;
    const char* b;
    const char* exact; // the true result to 45 digits (mpmath at 400 bits)
};

// The formulas are generic lambdas, so the same expression can be both printed and computed. The
// exact results belong to the doubles nearest to the operands and constants: 0.1 here means the
// double, whose difference from 0.1 shows in 64 bits.
std::vector<FunctionCase> functionCases() {
    return {
        {"sqrt(a)", step("r", {"a"}, []<class T>(T a) { return sqrt(a); }), "2", "0",
         "1.41421356237309504880168872420969807856967188"},
        {"a ^ 1.46", step("r", {"a"}, []<class T>(T a) { return pow(a, 1.46); }), "0.1", "0",
         "3.46736850452531695919193389883779441182483778e-2"},
        {"a ^ b", step("r", {"a", "b"}, []<class T>(T a, T b) { return pow(a, b); }), "2", "-0.5",
         "7.07106781186547524400844362104849039284835938e-1"},
        {"exp(a)", step("r", {"a"}, []<class T>(T a) { return exp(a); }), "1", "0",
         "2.71828182845904523536028747135266249775724709"},
        // Below the normal range: rounded once, to the bits a subnormal keeps.
        {"exp(a)", step("r", {"a"}, []<class T>(T a) { return exp(a); }), "-11390", "0",
         "2.43137038184895956975364483022971753412465796e-4947"},
        {"log(a)", step("r", {"a"}, []<class T>(T a) { return log(a); }), "10", "0",
         "2.30258509299404568401799145468436420760110149"},
        {"sinh(2 * a)", step("r", {"a"}, []<class T>(T a) { return sinh(2 * a); }), "0.75", "0",
         "2.12927945509481749683438749467763164883178912"},
        {"cosh(a)", step("r", {"a"}, []<class T>(T a) { return cosh(a); }), "3.5", "0",
         "1.65728246710573161256965178213761180687716944e+1"},
        {"tanh(a)", step("r", {"a"}, []<class T>(T a) { return tanh(a); }), "0.3", "0",
         "2.91312612451590895658160015769398948261722039e-1"},
        // A large argument needs its reduction by 2π done exactly.
        {"sin(a)", step("r", {"a"}, []<class T>(T a) { return sin(a); }), "1E22", "0",
         "-8.5220084976718880177270589375302936826176215e-1"},
        {"cos(a)", step("r", {"a"}, []<class T>(T a) { return cos(a); }), "0.5", "0",
         "8.77582561890372716116281582603829651991645197e-1"},
        {"tgamma(a)", step("r", {"a"}, []<class T>(T a) { return tgamma(a); }), "0.5", "0",
         "1.77245385090551602729816748334114518279754946"}, // √π
        {"tgamma(a)", step("r", {"a"}, []<class T>(T a) { return tgamma(a); }), "-2.5", "0",
         "-9.45308720482941881225689324448610764158693043e-1"},
    };
}

TEST(FormulaFunctions, AreCorrectlyRoundedAndPrintedAsTheyAreComputed) {
    for (const FunctionCase& c : functionCases()) {
        SCOPED_TRACE(std::string(c.plain) + " at a = " + c.a + ", b = " + c.b);
        // The printed text comes from the step itself, which ties the formula evaluated by the
        // reader below to the one that is computed.
        EXPECT_EQ(c.step.formulaText(), c.plain);
        const double a = readNumber(c.a, DecimalSymbol());
        const double b = readNumber(c.b, DecimalSymbol());
        const X operands[] = {a, b};
        const X result = c.step.formula(operands);
        // The value is used right after this, so a failed result has to end the test here.
        ASSERT_FALSE(result.failed());
        // Compared bit for bit, without tolerance: being off by one in the last of the 64 bits
        // fails.
        EXPECT_EQ(result.value().bits(), nearestExtended(c.exact));

        // The printed formula, read back by a reader with the C library's functions, gives
        // the same number.
        const double written = result.value().toDouble();
        FormulaReader reader(c.plain, {{"a", a}, {"b", b}});
        // The tolerance is relative, since the C library's functions need not round correctly. For
        // exp(-11390) both sides become 0 as doubles and the tolerance is 0 too, which still
        // passes.
        EXPECT_NEAR(static_cast<double>(reader.value()), written, std::abs(written) * 1e-13);
    }
}

TEST(FormulaFunctions, PrintPowersWithTheBracketsTheirOrderNeeds) {
    // Operand numbers are positions in the list of names given to printFormula.
    const Symbol a = Symbol::operand(0), b = Symbol::operand(1), c = Symbol::operand(2);
    // A power inside a power is bracketed on either side, so no reader has to know how ^ groups. A
    // negative base gets brackets, a negative constant exponent does not. The two styles differ
    // only in the sign for multiplication.
    const struct {
        Symbol formula;
        const char* plain;
        const char* table;
    } cases[] = {
        {2 * pow(a, 2.0), "2 * a ^ 2", "2 × a ^ 2"},
        {pow(a * b, 0.5), "(a * b) ^ 0.5", "(a × b) ^ 0.5"},
        {pow(pow(a, b), c), "(a ^ b) ^ c", "(a ^ b) ^ c"},
        {pow(a, pow(b, c)), "a ^ (b ^ c)", "a ^ (b ^ c)"},
        {pow(a, -1.5), "a ^ -1.5", "a ^ -1.5"},
        {pow(-2.0, a), "(-2) ^ a", "(-2) ^ a"},
        {sqrt(a + b) / c, "sqrt(a + b) / c", "sqrt(a + b) / c"},
        {(sinh(2 * a) + sin(2 * a)) / (cosh(2 * a) - cos(2 * a)),
         "(sinh(2 * a) + sin(2 * a)) / (cosh(2 * a) - cos(2 * a))",
         "(sinh(2 × a) + sin(2 × a)) / (cosh(2 × a) - cos(2 × a))"},
        {exp(-1 * a) * pow(a, b), "exp(-1 * a) * a ^ b", "exp(-1 × a) × a ^ b"},
    };
    const std::vector<std::string_view> names{"a", "b", "c"};
    for (const auto& k : cases) {
        EXPECT_EQ(printFormula(*k.formula.node(), names, FormulaStyle::plain), k.plain);
        EXPECT_EQ(printFormula(*k.formula.node(), names, FormulaStyle::table), k.table);
        // Only the plain style can be read back, since the reader knows no ×. Its value is not
        // compared; what counts are the checks made while reading.
        FormulaReader reader(k.plain, {{"a", 0.75}, {"b", 1.5}, {"c", 2}});
        (void)reader.value(); // reads to the end
    }
}

// A page of two inputs and one result, for running function steps as a chain.
struct FunctionPage {
    PageSpec page;
    Chain chain;
    // The step is the only one of the chain. Its operand and result names have to be among a, b
    // and r, the fields declared here.
    explicit FunctionPage(Step s) : chain{"design", {std::move(s)}} {
        page.key = "functions";
        // The default "0" of r matters: the tests recognise a step that wrote nothing by it.
        page.fields = {{"a", "甲：(a)", "V", "1", FieldKind::input, Area::panel1, 1},
                       {"b", "乙：(b)", "", "1", FieldKind::input, Area::panel1, 2},
                       {"r", "丙：(r)", "V", "0", FieldKind::result, Area::panel2, 1}};
    }
};

TEST(FormulaFunctions, StopTheStepOutsideTheirDomainAndAtOverflow) {
    // The overflow rows lie on both sides of the extended range. It ends near exp(11356), so 12000
    // is past it, while exp(710) fits there but exceeds a double, whose limit is near exp(709.78).
    const struct {
        Step step;
        const char* a;
        const char* b;
        StopReason reason;
    } cases[] = {
        {step("r", {"a"}, []<class T>(T a) { return sqrt(a); }), "-1", "", StopReason::outsideDomain},
        {step("r", {"a"}, []<class T>(T a) { return log(a); }), "0", "", StopReason::outsideDomain},
        {step("r", {"a"}, []<class T>(T a) { return log(a); }), "-1", "", StopReason::outsideDomain},
        {step("r", {"a", "b"}, []<class T>(T a, T b) { return pow(a, b); }), "-2", "0.5",
         StopReason::outsideDomain},
        {step("r", {"a", "b"}, []<class T>(T a, T b) { return pow(a, b); }), "0", "-1",
         StopReason::outsideDomain},
        {step("r", {"a"}, []<class T>(T a) { return tgamma(a); }), "-2", "", StopReason::outsideDomain},
        {step("r", {"a"}, []<class T>(T a) { return tgamma(a); }), "0", "", StopReason::outsideDomain},
        {step("r", {"a"}, []<class T>(T a) { return exp(a); }), "12000", "", StopReason::overflow},
        {step("r", {"a"}, []<class T>(T a) { return cosh(a); }), "-12000", "", StopReason::overflow},
        // Within the extended range but beyond a double's: the write overflows.
        {step("r", {"a"}, []<class T>(T a) { return exp(a); }), "710", "", StopReason::overflow},
        // A fault before the function is the one reported.
        {step("r", {"a"}, []<class T>(T a) { return sqrt(a / 0.0); }), "-1", "", StopReason::divisionByZero},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step.formulaText() + " at a = " + c.a);
        FunctionPage f(c.step);
        const ResolvedChain chain(f.page, f.chain);
        PageTexts texts(f.page);
        texts.set("a", c.a);
        // Steps with one operand leave b empty. The expected reason is still the function's, so
        // the unused field's text does not stop the run.
        texts.set("b", c.b);
        const ChainOutcome outcome = chain.run(texts, DecimalSymbol());
        // The stop is dereferenced below, so its absence has to end the test.
        ASSERT_TRUE(outcome.stop.has_value());
        EXPECT_EQ(outcome.stop->reason, c.reason);
        EXPECT_EQ(outcome.stop->message, reasonName(c.reason));
        // A stopped step leaves its result field as it was, at the default "0".
        EXPECT_EQ(texts["r"], "0");
    }
    // Underflow is no fault: the result is written as 0.
    FunctionPage f(step("r", {"a"}, []<class T>(T a) { return exp(a); }));
    // The smallest subnormal is near exp(-11399), so exp(-12000) falls below everything the format
    // can hold.
    const ResolvedChain chain(f.page, f.chain);
    PageTexts texts(f.page);
    texts.set("a", "-12000");
    // A stop would leave "0" in r as well, so only completion shows that the 0 was written.
    EXPECT_TRUE(chain.run(texts, DecimalSymbol()).completed());
    EXPECT_EQ(texts["r"], "0");
}

TEST(FormulaFunctions, AreExplainedWithTheOperandTexts) {
    // Two functions in one step show that symbols, operand texts and result are each printed
    // through the whole formula.
    FunctionPage f(step("r", {"a", "b"}, []<class T>(T a, T b) { return sinh(2 * a) * pow(a, b); }));
    const ResolvedChain chain(f.page, f.chain);
    PageTexts texts(f.page);
    texts.set("a", "0.75");
    texts.set("b", "1.46");
    std::vector<StepExplanation> steps;
    ASSERT_TRUE(runExplained(chain, texts, DecimalSymbol(), steps).completed());
    // The line gives the formula with names, then with the operand texts, then the result with the
    // unit of r.
    EXPECT_EQ(explanationLine(f.page, steps[0]),
              "r = sinh(2 × a) × a ^ b = sinh(2 × 0.75) × 0.75 ^ 1.46 = 1.39901415380274 V");

    // Cleared so that steps[0] belongs to the second run.
    steps.clear();
    texts.set("a", "-2");
    texts.set("b", "-0.5");
    ASSERT_FALSE(runExplained(chain, texts, DecimalSymbol(), steps).completed());
    // The stopped step is still explained, with the reason in place of a result. Here (-2) ^
    // (-0.5) has no real value. Negative operand texts are put in brackets, the exponent included.
    EXPECT_EQ(explanationLine(f.page, steps[0]),
              "r = sinh(2 × a) × a ^ b = sinh(2 × (-2)) × (-2) ^ (-0.5): stopped, argument outside the "
              "function's domain");
}

} // namespace
} // namespace varnesk::testing

namespace varnesk::testing {
namespace {

// These functions are checked on exact doubles, without the decimal reference of the table above.
TEST(FormulaFunctions, RoundToWholeNumbersAndPickTheSmallerOrLarger) {
    // The rows cover the edges: 0.2 / 0.5 = 0.4 goes down to 0, 21 / 20 = 1.05 goes up to 2, -2.5
    // goes up to -2, and 1e-300 is still enough to reach 1. min(0.5, 1 - 0.75) * 2 is 0.5, and
    // max(0, 1 - 3) is 0. A bare number may stand as either argument of max.
    const struct {
        Step step;
        const char* plain;
        double a, b, result;
    } cases[] = {
        {step("r", {"a", "b"}, []<class T>(T a, T b) { return floor(a / b); }), "floor(a / b)", 10, 0.5, 20},
        {step("r", {"a", "b"}, []<class T>(T a, T b) { return floor(a / b); }), "floor(a / b)", 0.2, 0.5, 0},
        {step("r", {"a", "b"}, []<class T>(T a, T b) { return ceil(a / b); }), "ceil(a / b)", 21, 20, 2},
        {step("r", {"a"}, []<class T>(T a) { return ceil(a); }), "ceil(a)", -2.5, 0, -2},
        {step("r", {"a"}, []<class T>(T a) { return ceil(a); }), "ceil(a)", 1e-300, 0, 1},
        {step("r", {"a", "b"}, []<class T>(T a, T b) { return min(a, 1 - b) * 2; }), "min(a, 1 - b) * 2", 0.5,
         0.75, 0.5},
        {step("r", {"a", "b"}, []<class T>(T a, T b) { return max(0, a - b); }), "max(0, a - b)", 1, 3, 0},
        {step("r", {"a", "b"}, []<class T>(T a, T b) { return max(a, max(b, 2)); }), "max(a, max(b, 2))", 1,
         3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(c.step.formulaText(), c.plain);
        // Both operands are passed even where the formula uses only a.
        const X operands[] = {c.a, c.b};
        const X result = c.step.formula(operands);
        ASSERT_FALSE(result.failed());
        // Exact equality is right here, because each expected result is a number that a double
        // holds exactly.
        EXPECT_EQ(result.value().toDouble(), c.result);
    }
}

} // namespace
} // namespace varnesk::testing
