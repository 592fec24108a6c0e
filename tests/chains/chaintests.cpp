// The design and verification chains of both pages: the texts they write, where they stop,
// and that they read earlier results back from their texts.

#include "number/numbertext.h"
#include "pagetexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace varnesk::testing {
namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

// What one click writes with the default inputs, in the order of writing.
const Texts psrDesignDefaults = {
    {"n", "3.19548872180451"},   {"Ipeak", "0.625882352941177"}, {"Rs", "1.19830827067669"},
    {"Lp", "1.6279136623171"},   {"Np", "88.2149292949018"},     {"Ns", "27.6060837558163"},
    {"Nf", "15.5673404638062"},  {"Vmosds", "458.296"},          {"Vccd", "80.8757647058824"},
    {"Vod", "143.419689411765"}, {"Rocc", "380.983333333333"},   {"Rup", "151.407407407408"},
    {"Lg", "0.210247438647886"},
};
// The order of the rows matters as much as their texts: Failures walks the table top to bottom as
// the order of the steps and expects every row from the failing one onwards to be unwritten. zn is
// 3.2 here and not the designed 3.195..., as the verification starts from its own z inputs.
const Texts psrVerifyDefaults = {
    {"zRup", "152.421399176955"},
    {"zRocc", "380.983333333333"},
    {"zLg", "0.253338027264"},
    {"zn", "3.2"},
    {"zVor", "85.12"},
    {"zIpeak", "0.625"},
    {"zIo", "0.45"},
    {"zf", "44.8941176470588"},
    {"zBm", "2976.19047619048"},
    {"zVds", "458.416"},
    {"zVccd", "81.1045"},
    {"zVod", "143.255"},
};
// The tail in Bmocp belongs to the expected text: it comes from reading rounded results back, and
// the same chain run on unrounded doubles gives a plain 4140. Tidying such digits would make the
// tests fail.
const Texts ssrDesignDefaults = {
    {"n", "8.97119341563786"},       {"Dmax", "0.502304147465438"}, {"Lp", "0.644956717362979"},
    {"Ipeak", "1.89128440366972"},   {"Rs", "0.330463254911473"},   {"Np", "27.1972481737039"},
    {"Ns", "3.03161986523397"},      {"Nf", "3.49322453607206"},    {"Vauxovp", "17.4567901234568"},
    {"Vauxuvp", "14.5291743119266"}, {"Vmosds", "482.296"},         {"Vccd", "61.9462752293578"},
    {"Vod", "53.7605174311927"},     {"Bmocp", "4140.00000000001"}, {"Rdown", "20.0500693361747"},
    {"Rup", "96.6198814512778"},
};
const Texts ssrVerifyDefaults = {
    {"zVacuvp", "85.9264497878359"},
    {"zVovp", "15.6"},
    {"zLg", "0.183217680432"},
    {"zn", "9"},
    {"zVor", "109.35"},
    {"zDmax", "0.503105590062112"},
    {"zIpeak", "1.88530647992744"},
    {"zIocp", "5.74839796330656"},
    {"zBmax", "3491.30829616193"},
    {"zBmocp", "3835.65006597318"},
    {"zVds", "482.646"},
    {"zVccd", "69.3031111111111"},
    {"zVod", "53.6273333333333"},
    {"zKrf", "0.517613166450907"},
};

// The result of the lookup is dereferenced unchecked, so the key has to be one that findPage
// knows; the tests pass "psr" and "ssr".
const PageSpec& pageNamed(std::string_view key) {
    return *findPage(key);
}

// Anything other than "psr" selects the SSR tables and anything other than "design" a verification
// table, so a misspelt key is not reported here but shows up as wrong expected texts.
const Texts& defaultRun(std::string_view page, std::string_view action) {
    if (page == "psr")
        return action == "design" ? psrDesignDefaults : psrVerifyDefaults;
    return action == "design" ? ssrDesignDefaults : ssrVerifyDefaults;
}

// Both members point at string literals, which outlive the registered parameters.
struct DefaultRun {
    const char* page;
    const char* action;
};

class DefaultInputs : public ::testing::TestWithParam<DefaultRun> {};

// The second click starts from the texts the first one left, so a chain that took one of its own
// old results as an input would drift away from the table.
TEST_P(DefaultInputs, WriteTheKnownTextsInOrderAndAgainOnASecondClick) {
    const auto [pageKey, action] = GetParam();
    PageTexts texts(pageNamed(pageKey));
    const Texts& expected = defaultRun(pageKey, action);
    for (int click = 0; click < 2; ++click) {
        const ChainOutcome outcome = texts.press(action);
        // The message is streamed only when the assertion fails, so stop is dereferenced only when
        // there is one.
        ASSERT_TRUE(outcome.completed()) << outcome.stop->message;
        // The sizes have to agree before the loop, which indexes both lists by the same i.
        ASSERT_EQ(outcome.written.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // written lists the field ids in the order of writing, so comparing names row by row
            // checks the order, and the next check the text in the field.
            EXPECT_EQ(texts.page().fields[outcome.written[i]].name, expected[i].first);
            EXPECT_EQ(texts[expected[i].first], expected[i].second)
                << expected[i].first << " click " << click;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, DefaultInputs,
                         ::testing::Values(DefaultRun{"psr", "design"}, DefaultRun{"psr", "verify"},
                                           DefaultRun{"ssr", "design"}, DefaultRun{"ssr", "verify"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique; this gives psr_design,
                             // ssr_verify and so on.
                             return std::string(info.param.page) + "_" + info.param.action;
                         });

// A field interface that puts its own text into one field whenever a chain writes it, to
// show that later steps take the value from the text and not from memory.
class OverridingTexts : public PageTexts {
  public:
    // The name is resolved to an id once, so that each write needs only a comparison of ids.
    OverridingTexts(const PageSpec& page, std::string_view field, std::string replacement)
        : PageTexts(page), field_(page.id(field)), replacement_(std::move(replacement)) {}
    // The base class still does the storing, so the replacement lands in the field like any other
    // text, and reading needs no override.
    void setText(FieldId field, std::string_view text) override {
        PageTexts::setText(field, field == field_ ? std::string_view(replacement_) : text);
    }

  private:
    FieldId field_;
    std::string replacement_;
};

TEST(ReadBack, LaterStepsTakeAnEarlierResultFromItsText) {
    // Ipeak = 2 × 0.45 × 2 ÷ n ÷ 0.9 = 1 exactly when n reads as 2.
    OverridingTexts psr(psrPage(), "n", "2");
    ASSERT_TRUE(psr.press("design").completed());
    // With the n that the chain computed, Ipeak would be 0.625882352941177 as in the default
    // table, so "1" can only come from the replaced text.
    EXPECT_EQ(psr["Ipeak"], "1");
}

// The texts a chain would write if it handed each result on to the later steps as the double
// it computed: every result is kept as a text of 25 digits, which reads back as that double.
std::map<std::string, std::string> handedOnAsDoubles(const PageSpec& page, std::string_view action) {
    // A fresh page with the default inputs; the long texts written below stay in this local object
    // and reach no other test.
    PageTexts texts(page);
    const ResolvedChain& chain = *page.chain(action);
    std::map<std::string, std::string> shown;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // evaluate hands back the value of one step and leaves the writing to this loop, which can
        // therefore store a longer text than a click would. The steps have to run in order, since
        // step i may read the results before it.
        const ResolvedChain::Evaluation e = chain.evaluate(i, texts, DecimalSymbol());
        if (e.stop) {
            // ASSERT macros need a function returning void, so the failure is recorded without
            // leaving. The break follows because later steps would otherwise read a result that
            // was never replaced.
            ADD_FAILURE() << e.stop->message;
            break;
        }
        // The longest text has a sign, one digit, the point, 24 digits and an exponent such as
        // e-300, 32 characters in all, so to_chars cannot run out of room.
        char digits[40];
        // A precision of 24 counts the digits after the point, which makes 25 significant ones; 17
        // are enough to give a double back exactly.
        const auto end =
            std::to_chars(digits, digits + sizeof digits, e.value, std::chars_format::scientific, 24);
        // to_chars writes no terminating null, so the length has to come from the end pointer.
        texts.setText(chain.results()[i],
                      std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
        // The map gets the text a field would normally show, and not the 25 digits, so that it can
        // be compared with the texts of a real click.
        shown[std::string(page.fields[chain.results()[i]].name)] = writeNumber(e.value, DecimalSymbol());
    }
    return shown;
}

// Example for Ipeak, which is 2 ÷ n with the default inputs. The unrounded n gives
// 0.62588235294117647, shown as ...176. The text of n has lost its digits after 3.19548872180451
// and is a little smaller, so the chain gets about 0.62588235294117672, shown as ...177.
TEST(ReadBack, AChainThatHandedDoublesOnWouldWriteOtherTexts) {
    const struct {
        const char* page;
        const char* action;
        const char* field;
        const char* fromDoubles;
    } cases[] = {
        {"psr", "design", "Ipeak", "0.625882352941176"},
        {"ssr", "design", "Bmocp", "4140"},
        {"ssr", "verify", "zBmax", "3491.30829616192"}, // from zIpeak
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.action + " " + c.field);
        // A field missing from the map, because the run stopped before it, comes back as an empty
        // text and fails the comparison.
        EXPECT_EQ(handedOnAsDoubles(pageNamed(c.page), c.action)[c.field], c.fromDoubles);
        PageTexts texts(pageNamed(c.page));
        ASSERT_TRUE(texts.press(c.action).completed());
        // This half proves that the case tells the two ways apart: if both gave the same text, the
        // row would show nothing about reading back.
        EXPECT_NE(texts[c.field], c.fromDoubles);
    }
}

// The typed texts are the results in ssrDesignDefaults. They are already rounded to 15 digits, so
// the last digits may move: zn comes back as 8.97119341563785 where the design wrote ...786. The
// expected texts include this drift and are compared exactly, without a tolerance.
TEST(ReadBack, TheDesignedValuesTypedIntoTheVerificationGiveTheRequirementsBack) {
    PageTexts ssr(ssrPage());
    const Texts designed = {{"zNp", "27.1972481737039"},  {"zNs", "3.03161986523397"},
                            {"zNf", "3.49322453607206"},  {"zLp", "0.644956717362979"},
                            {"zRs", "0.330463254911473"}, {"zRdown", "20.0500693361747"},
                            {"zRup", "96.6198814512778"}};
    for (const auto& [name, text] : designed)
        ssr.set(name, text);
    ASSERT_TRUE(ssr.press("verify").completed());
    const Texts expected = {
        {"zVacuvp", "79.9999999999999"},
        {"zVovp", "15"},
        {"zLg", "0.187358140281685"},
        {"zn", "8.97119341563785"},
        {"zVor", "109"},
        {"zDmax", "0.502304147465438"},
        {"zIpeak", "1.89128440366972"},
        // Not 6: the design scales the whole peak current by Iocp/Io, the verification takes
        // off an unscaled half ripple, so zIocp = Iocp + (Iocp - Io) × Krf = 6 + 1 × 0.52.
        {"zIocp", "6.51999999999998"},
        {"zBmax", "3450.00000000001"},
        {"zBmocp", "4140.00000000001"},
        {"zVds", "482.296"},
        {"zVccd", "61.9462752293578"},
        {"zVod", "53.7605174311927"},
        {"zKrf", "0.52"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(ssr[name], text) << name;
}

// The one check of the PSR formulas that does not come from the program's own texts: the
// verification of the designed parts gives back the requirements it was designed for.
TEST(ReadBack, PsrDesignedPartsTypedIntoTheVerificationGiveTheRequirementsBack) {
    PageTexts psr(psrPage());
    // The design has to run first, since the loop below copies its results out of the result
    // fields.
    ASSERT_TRUE(psr.press("design").completed());
    // Rdown is no result of the design but one of its inputs. It is copied as well because the
    // verification reads zRdown and ignores Rdown, and zRup matches Rup only if both use the same
    // resistor.
    for (const auto& [chosen, designed] : Texts{
             {"zNp", "Np"}, {"zNs", "Ns"}, {"zNf", "Nf"}, {"zLp", "Lp"}, {"zRs", "Rs"}, {"zRdown", "Rdown"}})
        psr.set(chosen, psr[designed]);
    ASSERT_TRUE(psr.press("verify").completed());
    // From turns and parts rounded to 15 digits: each agrees to well within 1e-12.
    const Texts backAgain = {{"zVor", "Vor"},   {"zIo", "Io"},      {"zf", "f"},         {"zBm", "Bm"},
                             {"zLg", "Lg"},     {"zn", "n"},        {"zIpeak", "Ipeak"}, {"zRup", "Rup"},
                             {"zRocc", "Rocc"}, {"zVds", "Vmosds"}, {"zVccd", "Vccd"},   {"zVod", "Vod"}};
    // The right-hand names are partly inputs of the design (Vor, Io, f, Bm) and partly its
    // results. Both are read from the page, so no number is repeated here.
    for (const auto& [actual, required] : backAgain) {
        const double want = readNumber(psr[required], DecimalSymbol());
        // The bound is relative because the sizes differ widely: about 2e-13 for Lg at 0.21, but
        // 4.6e-10 for Vmosds at 458.296.
        EXPECT_NEAR(readNumber(psr[actual], DecimalSymbol()), want, 1e-12 * std::fabs(want))
            << actual << " " << psr[actual] << " against " << required << " " << psr[required];
    }
}

// A click with some inputs changed. Result fields start at "old" so that a field the chain
// did not write is seen. Every result of the steps before the stop is written: with the text
// given in `changed`, any new text for "*", or else the text of the default run.
struct FailureCase {
    // Also used as the name of the test, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* page;
    const char* action;
    // Applied in the order given, so "clear" must precede any input that is to survive it.
    Texts inputs;        // "clear" as a name presses the clear button first
    // Looked up only for results before the stop; an entry for the failing step or a later one has
    // no effect.
    Texts changed;       // results that differ from the default run
    const char* stopsAt; // result field of the failing step, or nullptr
    // Compared only when stopsAt is set, so cases that run to the end leave it out.
    StopReason reason = StopReason::unreadable;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class Failures : public ::testing::TestWithParam<FailureCase> {};

// The order of preparation counts: inputs first, then "old" in the result fields, then the
// snapshot, then the click. Afterwards the result fields are checked against the table and all
// other fields against the snapshot.
TEST_P(Failures, WriteTheStepsBeforeTheStopAndKeepTheRest) {
    const FailureCase& c = GetParam();
    const PageSpec& page = pageNamed(c.page);
    PageTexts texts(page);
    for (const auto& [name, text] : c.inputs) {
        if (name == "clear")
            clearPage(page, texts);
        else
            texts.set(name, text);
    }
    const ResolvedChain& chain = *page.chain(c.action);
    // This comes after the inputs because a case may clear the page or type into a result field.
    // "old" is also no number, so a step that read a result before it was written would stop as
    // unreadable.
    for (FieldId r : chain.results())
        texts.setText(r, "old");
    const std::vector<std::string> before = texts.all();

    const ChainOutcome outcome = texts.press(c.action);

    if (c.stopsAt) {
        // This has to be fatal, as the next two lines dereference stop.
        ASSERT_FALSE(outcome.completed());
        EXPECT_EQ(outcome.stop->field, c.stopsAt);
        EXPECT_EQ(outcome.stop->reason, c.reason) << outcome.stop->message;
    } else {
        ASSERT_TRUE(outcome.completed()) << outcome.stop->message;
    }
    // A copy, because operator[] cannot be used on a const map.
    std::map<std::string, std::string> changed(c.changed.begin(), c.changed.end());
    bool stopped = false;
    for (const auto& [name, defaultText] : defaultRun(c.page, c.action)) {
        // Once set, the flag stays set, and it is set on the failing step itself, so that step's
        // own field must keep "old" too. The null test comes first because a std::string must not
        // be compared with a null pointer.
        stopped = stopped || (c.stopsAt && name == c.stopsAt);
        if (stopped) {
            EXPECT_EQ(texts[name], "old") << name << " was written after the stop";
        } else if (!changed.contains(name)) {
            EXPECT_EQ(texts[name], defaultText) << name;
        } else if (changed[name] == "*") {
            // Used where the exact digits don't matter: it is enough that the step wrote
            // something.
            EXPECT_NE(texts[name], "old") << name;
        } else {
            EXPECT_EQ(texts[name], changed[name]) << name;
        }
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        // A field's position in all() is its id, so i can be searched for among the result ids.
        const bool isResult =
            std::find(chain.results().begin(), chain.results().end(), i) != chain.results().end();
        if (!isResult) {
            EXPECT_EQ(texts.all()[i], before[i]) << page.fields[i].name << " is no result of this chain";
        }
    }
}

using R = StopReason;
// Some of the arithmetic: Vor 0 makes n = 0, and Ipeak then divides by n. Vacmin 0 leaves Dmax =
// 109 ÷ (109 + 0) = 1. Vo -0.15 cancels Vf, so zVor and zDmax are 0 and zIpeak becomes 0 ÷ 0, an
// invalid operation and not a division by zero. 1E300 over 1E-300 would be 1E600, beyond a double.
// A cleared page fails in the arithmetic, while an empty text is unreadable. Negative results such
// as Rocc -7.55 are written and don't stop the chain.
const FailureCase failureCases[] = {
    // PSR design.
    {"psr_design_cleared", "psr", "design", {{"clear", ""}}, {}, "n", R::invalidOperation},
    {"psr_design_Vocc_0", "psr", "design", {{"Vocc", "0"}}, {}, "Rocc", R::divisionByZero},
    {"psr_design_Vocc_3", "psr", "design", {{"Vocc", "3"}}, {{"Rocc", "-7.55083333333333"}}, nullptr},
    {"psr_design_Vor_0", "psr", "design", {{"Vor", "0"}}, {{"n", "0"}}, "Ipeak", R::divisionByZero},
    {"psr_design_ACVmin_unread", "psr", "design", {{"ACVmin", "x"}}, {}, nullptr},
    {"psr_design_Vo_unreadable", "psr", "design", {{"Vo", "26,5"}}, {}, "n", R::unreadable},
    {"psr_design_Vocc_overflow",
     "psr",
     "design",
     {{"Vocc", "1E-300"}, {"Vo", "1E300"}},
     {{"n", "*"},
      {"Ipeak", "*"},
      {"Rs", "*"},
      {"Lp", "*"},
      {"Np", "*"},
      {"Ns", "*"},
      {"Nf", "*"},
      {"Vccd", "*"},
      {"Vod", "*"}},
     "Rocc",
     R::overflow},
    // PSR verification.
    {"psr_verify_cleared", "psr", "verify", {{"clear", ""}}, {}, "zRup", R::invalidOperation},
    {"psr_verify_Vocc_0", "psr", "verify", {{"Vocc", "0"}}, {}, "zRocc", R::divisionByZero},
    {"psr_verify_zNf_0", "psr", "verify", {{"zNf", "0"}}, {{"zRup", "-56"}}, "zVccd", R::divisionByZero},
    {"psr_verify_Vthoc_0",
     "psr",
     "verify",
     {{"Vthoc", "0"}},
     {{"zIpeak", "0"}, {"zIo", "0"}},
     "zf",
     R::invalidOperation},
    {"psr_verify_ignores_Rdown", "psr", "verify", {{"Rdown", "20"}}, {}, nullptr},
    {"psr_verify_reads_zRdown", "psr", "verify", {{"zRdown", "28"}}, {{"zRup", "*"}}, nullptr},
    {"psr_verify_ignores_design", "psr", "verify", {{"n", "7"}, {"Ipeak", "x"}, {"Lp", ""}}, {}, nullptr},
    // SSR design.
    {"ssr_design_cleared", "ssr", "design", {{"clear", ""}}, {}, "n", R::invalidOperation},
    {"ssr_design_Vacmin_0",
     "ssr",
     "design",
     {{"Vacmin", "0"}},
     {{"Dmax", "1"}, {"Lp", "0"}},
     "Ipeak",
     R::divisionByZero},
    {"ssr_design_Krf_empty", "ssr", "design", {{"Krf", ""}}, {}, "Lp", R::unreadable},
    {"ssr_design_Vovp_12_Vcc_3",
     "ssr",
     "design",
     {{"Vovp", "12"}, {"Vcc", "3"}},
     {{"Nf", "0.748548114872585"}, {"Vauxovp", "3"}, {"Vauxuvp", "*"}, {"Vccd", "*"}},
     "Rdown",
     R::divisionByZero},
    {"ssr_design_Vacuvp_0",
     "ssr",
     "design",
     {{"Vacuvp", "0"}},
     {{"Vauxuvp", "0"}, {"Rdown", "10"}, {"Rup", "0"}},
     nullptr},
    {"ssr_design_Vcc_0",
     "ssr",
     "design",
     {{"Vcc", "0"}},
     {{"Nf", "0"}, {"Vauxovp", "0"}, {"Vauxuvp", "0"}},
     "Vccd",
     R::divisionByZero},
    {"ssr_design_typed_results_ignored",
     "ssr",
     "design",
     {{"Rdown", "x"}, {"Vauxovp", "3"}, {"Vauxuvp", ""}, {"Bmocp", "1E400"}},
     {},
     nullptr},
    // SSR verification.
    {"ssr_verify_cleared", "ssr", "verify", {{"clear", ""}}, {}, "zVacuvp", R::divisionByZero},
    {"ssr_verify_zRdown_10",
     "ssr",
     "verify",
     {{"zRdown", "10"}},
     {{"zVacuvp", "-6.36604564148579E-15"}, {"zVovp", "29.1263671875"}},
     nullptr},
    {"ssr_verify_zNs_0", "ssr", "verify", {{"zNs", "0"}}, {{"zVovp", "-0.15"}}, "zn", R::divisionByZero},
    {"ssr_verify_zNp_0", "ssr", "verify", {{"zNp", "0"}}, {{"zVacuvp", "0"}}, "zVovp", R::divisionByZero},
    {"ssr_verify_zRup_0", "ssr", "verify", {{"zRup", "0"}}, {{"zVacuvp", "0"}, {"zVovp", "2.1"}}, nullptr},
    {"ssr_verify_Vacmin_0",
     "ssr",
     "verify",
     {{"Vacmin", "0"}},
     {{"zDmax", "1"}},
     "zIpeak",
     R::divisionByZero},
    {"ssr_verify_Vo_minus_Vf",
     "ssr",
     "verify",
     {{"Vo", "-0.15"}},
     {{"zVor", "0"}, {"zDmax", "0"}},
     "zIpeak",
     R::invalidOperation},
    {"ssr_verify_Io_0",
     "ssr",
     "verify",
     {{"Io", "0"}},
     {{"zIpeak", "0.643022529310155"}, {"zBmax", "1190.78246168547"}},
     "zKrf",
     R::divisionByZero},
    {"ssr_verify_Vth_oc_0",
     "ssr",
     "verify",
     {{"Vth_oc", "0"}},
     {{"zIocp", "-2.58806583225454"}, {"zBmocp", "0"}},
     nullptr},
    {"ssr_verify_Ae_0", "ssr", "verify", {{"Ae", "0"}}, {{"zLg", "0"}}, "zBmax", R::divisionByZero},
    {"ssr_verify_ef_empty", "ssr", "verify", {{"ef", ""}}, {}, "zIpeak", R::unreadable},
    {"ssr_verify_ignores_design", "ssr", "verify", {{"Rdown", "0"}, {"n", "x"}}, {}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Chains, Failures, ::testing::ValuesIn(failureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first step, n, already reads Vf, so nothing may have been written. This test runs in the
// suite Failures, while the cases above run in Chains/Failures, so the shared name does not clash.
TEST(Failures, AnUnreadableTextIsNamedInTheStopMessage) {
    PageTexts psr(psrPage());
    psr.set("Vf", "0.1V");
    const ChainOutcome outcome = psr.press("design");
    ASSERT_FALSE(outcome.completed());
    EXPECT_EQ(outcome.stop->message, "'0.1V' is not a valid floating point value");
    EXPECT_TRUE(outcome.written.empty());
}

TEST(DecimalSymbol, AFullStopDefaultIsUnreadableWithACommaButTheLocalisedDefaultsCompute) {
    const DecimalSymbol comma(U',');
    for (const PageSpec* page : allPages()) {
        // Both clicks use the same object. The design stops at its first step, so the verification
        // still finds the texts as they were.
        PageTexts raw(*page); // defaults as written, with a full stop
        for (const char* action : {"design", "verify"}) {
            const ChainOutcome outcome = raw.press(action, comma);
            ASSERT_FALSE(outcome.completed());
            // The SSR verification starts from whole numbers; its second step reads Vf.
            const bool startsWhole = page->key == "ssr" && std::string_view(action) == "verify";
            // The expected stop is the second result, zVovp, for the SSR verification and the
            // first result for the other three chains.
            const FieldId stopsAt = page->chain(action)->results()[startsWhole ? 1 : 0];
            EXPECT_EQ(outcome.stop->field, page->field(stopsAt).name) << page->key << " " << action;
            EXPECT_EQ(outcome.stop->reason, StopReason::unreadable);
        }

        // Given the symbol, the constructor fills in the defaults with a comma, which is what lets
        // the same chains complete.
        PageTexts local(*page, comma);
        for (const char* action : {"design", "verify"}) {
            ASSERT_TRUE(local.press(action, comma).completed()) << page->key << " " << action;
            // The tables are kept with a full stop only; converting the expected text lets them
            // serve for both symbols.
            for (const auto& [name, text] : defaultRun(page->key, action))
                EXPECT_EQ(local[name], localizeDefaultText(text, comma)) << name;
        }
    }
}

// Random texts in every input field: a chain changes no input, writes only its own results,
// and a second click writes the same texts.
TEST(Property, NoChainChangesAnInputAndASecondClickWritesTheSame) {
    // The fixed seed makes a failing round repeatable. The picks use % and no standard
    // distribution, whose results may differ between library implementations.
    std::mt19937 rng(20261216);
    // A mix of ordinary numbers, extremes whose products or quotients leave the range of a double,
    // and texts that are empty, incomplete or too large to read, so that chains complete in some
    // rounds and stop in others.
    const std::vector<std::string> pool = {"0", "1",  "-1",    "0.5", "12",  "1E300", "1E-300",
                                           "",  " ",  "x",     "3",   "0.3", "-0.15", "1e",
                                           ".", "-.", "1E400", "10",  "255", "7.25"};
    for (const PageSpec* page : allPages()) {
        for (int round = 0; round < 300; ++round) {
            PageTexts texts(*page);
            for (std::size_t i = 0; i < page->fields.size(); ++i) {
                // About one input in three keeps its default, which lets more chains get past
                // their first steps. For a field that is no input the test ends before rng() is
                // called, so it uses up no random number.
                if (page->fields[i].kind != FieldKind::input || rng() % 3 == 0)
                    continue;
                texts.setText(static_cast<FieldId>(i), pool[rng() % pool.size()]);
            }
            // The verification runs on the page the design has just written to, so its snapshot
            // includes those results and shows that it leaves them alone.
            for (const char* action : {"design", "verify"}) {
                const std::vector<std::string> before = texts.all();
                // The outcome is ignored on purpose: a chain that stops has to keep the property
                // too, with the second click stopping after the same texts.
                texts.press(action);
                const std::vector<std::string> once = texts.all();
                texts.press(action);
                ASSERT_EQ(texts.all(), once) << page->key << " " << action << " round " << round;
                const auto& results = page->chain(action)->results();
                for (std::size_t i = 0; i < before.size(); ++i)
                    if (std::find(results.begin(), results.end(), i) == results.end()) {
                        // Comparing the first click with the snapshot is enough, as the second
                        // click has just been shown to leave the same texts.
                        ASSERT_EQ(once[i], before[i]) << page->fields[i].name;
                    }
            }
        }
    }
}

} // namespace
} // namespace varnesk::testing
