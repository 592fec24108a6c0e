// Explanations, checks and chosen parts: they agree with the chains, fire at their edges and
// give buildable, verified designs.

#include "formulareader.h"
#include "model/explain.h"
#include "number/numbertext.h"
#include "number/significant.h"
#include "pagetexts.h"
#include "transformer/buildsheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace varnesk::testing {
namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

// The parameter is a pointer to a page's spec, so the one test body below runs once for each page
// of allPages(). It needs no set-up, since the test builds its own texts.
class Explanations : public ::testing::TestWithParam<const PageSpec*> {};

TEST_P(Explanations, TellTheChainsOwnTextsAndTheirFormulasGiveThem) {
    const PageSpec& page = *GetParam();
    // Two copies of the page start alike. One runs its chains plainly through press(), the other
    // through runExplained(), so any difference at the end comes from the explaining.
    PageTexts plain(page), explained(page);
    // runExplained() appends to this list and doesn't clear it. The steps of both chains gather
    // here, which is why the size before each chain is kept to count what that chain added.
    std::vector<StepExplanation> steps;
    for (const char* action : {"design", "verify"}) {
        ASSERT_TRUE(plain.press(action).completed());
        const std::size_t first = steps.size();
        ASSERT_TRUE(runExplained(*page.chain(action), explained, DecimalSymbol(), steps).completed());
        EXPECT_EQ(steps.size() - first, page.chain(action)->size());
    }
    EXPECT_EQ(plain.all(), explained.all());
    // No chain writes a field after a step of it has read the field, so the final texts are the
    // ones each step read.
    for (const StepExplanation& e : steps) {
        // An optional compared with a text is equal only if it holds one, so this also fails for a
        // step that was explained without a result.
        EXPECT_EQ(e.text, plain.text(e.field));
        // The explanation's operand texts and the step's operand names run in parallel: entry k of
        // one belongs to entry k of the other.
        for (std::size_t k = 0; k < e.operands.size(); ++k)
            EXPECT_EQ(e.operands[k], plain[e.step->operands[k]]);
    }

    // The second half proves the printed formula itself. It is parsed again as text, given the
    // operand values by name, and has to yield the number the chain wrote.
    for (const StepExplanation& e : steps) {
        SCOPED_TRACE(std::string(page.field(e.field).name) + " = " + e.formula());
        std::map<std::string, double> values;
        // Values are filed under the operand's name because the reader meets names in the formula,
        // not positions. A name used twice, as Np in Ae * Np * Np / Lp, needs one entry.
        for (std::size_t k = 0; k < e.operands.size(); ++k)
            values[std::string(e.step->operands[k])] = readNumber(e.operands[k], DecimalSymbol());
        const std::string formula = e.formula();
        FormulaReader reader(formula, values);
        const double printed = static_cast<double>(reader.value());
        const double written = readNumber(*e.text, DecimalSymbol());
        // The written text is rounded to some 15 significant digits, so the two can't be compared
        // exactly. The tolerance is relative to the written value; for a written 0 it is 0 too,
        // and the formula must then give exactly 0.
        EXPECT_NEAR(printed, written, std::abs(written) * 1e-13);
        // The plain form holds only names, constants, + - * / and parentheses.
        EXPECT_EQ(e.formula().find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789.+-*/() "),
                  std::string::npos);
    }
}

// The lambda names each instance after its page's key, giving names such as
// Pages/Explanations.…/psr. GoogleTest wants these names unique and made of letters, digits and
// underscores, so a new page's key has to keep to that.
INSTANTIATE_TEST_SUITE_P(Pages, Explanations, ::testing::ValuesIn(allPages().begin(), allPages().end()),
                         [](const auto& info) { return std::string(info.param->key); });

// A plain TEST may share the name of the parameterised fixture: the instances above run under the
// suite Pages/Explanations, this one under Explanations.
TEST(Explanations, PrintTheKnownLineAndTheStopInsteadOfAResult) {
    PageTexts psr(psrPage());
    std::vector<StepExplanation> steps;
    // The steps below are picked by their position in the design chain, so a step inserted or
    // moved ahead of them shifts the indices 1, 9 and 12.
    runExplained(*psrPage().chain("design"), psr, DecimalSymbol(), steps);
    // The line has three parts: the formula with names, the same formula with the operands' texts,
    // and the result with its unit. Here 2 × 0.45 × 2 is 1.8, divided by 3.19548872180451 gives
    // about 0.5633, and by 0.9 gives 0.6259.
    EXPECT_EQ(explanationLine(psrPage(), steps[1]),
              "Ipeak = 2 × Io × Kt / n / C = 2 × 0.45 × 2 / 3.19548872180451 / 0.9 = 0.625882352941177 A");
    EXPECT_EQ(steps[9].formula(), "Vo + Vf + 1.414 * ACVmax / n"); // the sum first, as evaluated
    EXPECT_EQ(steps[12].formula(), "0.00000125663704 * Ae * Np * Np / Lp");

    // Without this the second run's steps would be appended to those of the completed run.
    steps.clear();
    // A negative zero is still a divisor of zero, and its sign has to survive into the printed
    // line. Both operands are negative so that the line shows each in parentheses, (-1) and (-0).
    psr.set("Vocc", "-0");
    psr.set("Vo", "-1");
    ASSERT_FALSE(runExplained(*psrPage().chain("design"), psr, DecimalSymbol(), steps).completed());
    // The chain ends at the step that fails, and that step is still explained, so it is the last
    // in the list. It carries a stop in place of a text, although the page holds a Rocc from the
    // first run.
    const StepExplanation& last = steps.back();
    EXPECT_EQ(psrPage().field(last.field).name, "Rocc");
    EXPECT_FALSE(last.text.has_value());
    ASSERT_TRUE(last.stop.has_value());
    EXPECT_EQ(explanationLine(psrPage(), last),
              "Rocc = (2315 × Vo / Vocc - 28000) × 0.001 = (2315 × (-1) / (-0) - 28000) × 0.001: stopped, "
              "division by zero");
}

// Floating-point sums and products depend on their grouping, so parentheses may be dropped only
// where reading from left to right gives the same order of evaluation. That is why a + (b + c)
// keeps its pair while (a - b) - c loses it.
TEST(Formulas, KeepTheirEvaluationOrderWithTheFewestParentheses) {
    struct Case {
        Symbol formula;
        const char* text;
    };
    // The numbers are positions in the list of names handed to printFormula(), so operand 0 prints
    // as the first name, a.
    const Symbol a = Symbol::operand(0), b = Symbol::operand(1), c = Symbol::operand(2);
    const Case cases[] = {
        {a - (b - c), "a - (b - c)"}, {a - b - c, "a - b - c"},
        {a + (b + c), "a + (b + c)"}, {a / (b * c), "a / (b * c)"},
        {(a + b) * c, "(a + b) * c"}, {a * b + c / a, "a * b + c / a"},
        {0.3 * a, "0.3 * a"},         {reciprocal<Symbol>(0.3) * a, "1 / 0.3 * a"},
        {1e-7 * a, "0.0000001 * a"},  {1e7 * a, "10000000 * a"},
    };
    // The order has to match the operand numbers above; swapping two names here would swap them in
    // each printed formula.
    const std::vector<std::string_view> names{"a", "b", "c"};
    for (const Case& k : cases)
        EXPECT_EQ(printFormula(*k.formula.node(), names, FormulaStyle::plain), k.text);
}

// Checks: each fires just past its edge and stays quiet just inside it. The base is the page
// designed and verified at its defaults, every field counted as computed.
struct CheckEdge {
    // The page's key as findPage() takes it. The id alone doesn't identify a check, because both
    // pages have ids such as np-turns and vmosds-rating.
    const char* page;
    const char* id;
    // Edits laid over the designed and verified page, as field name and text, with which the check
    // must fire.
    Texts past;
    // Edits with which the same check must stay quiet. For a warning that gives way to an error
    // this can lie further out, not nearer: bm-limit fires at 4875 and is quiet at 4876, where
    // bm-saturated takes over.
    Texts inside;
};

// The rows also fix which side an edge itself belongs to: bm-limit fires at 3500 exactly, while
// vmosds-rating is still quiet at 520. Some edges are derived from the check parameters' defaults:
// 520 is 80 % of the 650 V rating, and 4875 is 3900 × 1.25. Changing such a default moves these
// rows. A check with two ends has a row for each.
const CheckEdge checkEdges[] = {
    {"psr", "vor-range", {{"Vor", "59.9"}}, {{"Vor", "60"}}},
    {"psr", "vor-range", {{"Vor", "100.1"}}, {{"Vor", "100"}}},
    {"psr", "bm-limit", {{"Bm", "3500"}}, {{"Bm", "3499.9"}}},
    {"psr", "c-range", {{"C", "0.74"}}, {{"C", "0.75"}}},
    {"psr", "c-range", {{"C", "0.96"}}, {{"C", "0.95"}}},
    {"psr", "rdown-range", {{"Rdown", "19.9"}}, {{"Rdown", "20"}}},
    {"psr", "rdown-range", {{"Rdown", "100.1"}}, {{"Rdown", "100"}}},
    {"psr", "zrdown-range", {{"zRdown", "101"}}, {{"zRdown", "99"}}},
    {"psr", "rocc-positive", {{"Rocc", "0"}}, {{"Rocc", "0.001"}}},
    {"psr", "zrocc-positive", {{"zRocc", "-1"}}, {{"zRocc", "1"}}},
    {"psr", "rup-positive", {{"Rup", "0"}}, {{"Rup", "0.1"}}},
    {"psr", "zrup-positive", {{"zRup", "-5"}}, {{"zRup", "5"}}},
    {"psr", "np-turns", {{"Np", "0.99"}}, {{"Np", "1"}}},
    {"psr", "ns-turns", {{"Ns", "0.5"}}, {{"Ns", "1"}}},
    {"psr", "nf-turns", {{"Nf", "0.999"}}, {{"Nf", "1"}}},
    {"psr", "lg-positive", {{"Lg", "0"}}, {{"Lg", "0.01"}}},
    {"psr", "zlg-positive", {{"zLg", "-0.1"}}, {{"zLg", "0.1"}}},
    {"psr", "vmosds-rating", {{"Vmosds", "520.1"}}, {{"Vmosds", "520"}}},
    {"psr", "zvds-rating", {{"zVds", "521"}}, {{"zVds", "519"}}},
    {"psr", "zbm-limit", {{"zBm", "3300.1"}}, {{"zBm", "3300"}}},
    {"psr", "zio-deviation", {{"zIo", "0.42"}}, {{"zIo", "0.43"}}},
    {"psr", "zio-deviation", {{"zIo", "0.48"}}, {{"zIo", "0.47"}}},
    {"psr", "zf-deviation", {{"zf", "39.5"}}, {{"zf", "39.7"}}},
    {"psr", "zf-deviation", {{"zf", "48.5"}}, {{"zf", "48.3"}}},
    {"psr", "zvor-range", {{"zVor", "59"}}, {{"zVor", "61"}}},
    {"ssr", "bmocp-saturation", {{"Bmocp", "3900.1"}}, {{"Bmocp", "3900"}}},
    {"ssr", "bmax-limit", {{"Bmax", "3500"}}, {{"Bmax", "3499"}}},
    {"ssr", "dmax-ccm", {{"Dmax", "0.51"}, {"Krf", "0.99"}}, {{"Dmax", "0.5"}, {"Krf", "0.99"}}},
    {"ssr", "dmax-ccm", {{"Dmax", "0.51"}, {"Krf", "0.99"}}, {{"Dmax", "0.51"}, {"Krf", "1"}}},
    {"ssr", "krf-range", {{"Krf", "0"}}, {{"Krf", "0.01"}}},
    {"ssr", "krf-range", {{"Krf", "1.01"}}, {{"Krf", "1"}}},
    {"ssr", "vacuvp-vacmin", {{"Vacuvp", "90"}}, {{"Vacuvp", "89.9"}}},
    {"ssr", "vovp-vo", {{"Vovp", "12"}}, {{"Vovp", "12.1"}}},
    {"ssr", "iocp-io", {{"Iocp", "5"}}, {{"Iocp", "5.1"}}},
    {"ssr", "rs-positive", {{"Rs", "0"}}, {{"Rs", "0.1"}}},
    {"ssr", "rdown-positive", {{"Rdown", "-1"}}, {{"Rdown", "1"}}},
    {"ssr", "rup-positive", {{"Rup", "0"}}, {{"Rup", "1"}}},
    {"ssr", "np-turns", {{"Np", "0.9"}}, {{"Np", "1.1"}}},
    {"ssr", "ns-turns", {{"Ns", "0.9"}}, {{"Ns", "1.1"}}},
    {"ssr", "nf-turns", {{"Nf", "0.9"}}, {{"Nf", "1.1"}}},
    {"ssr", "vmosds-rating", {{"Vmosds", "520.5"}}, {{"Vmosds", "519.5"}}},
    {"ssr", "zbmax-limit", {{"zBmax", "3500"}}, {{"zBmax", "3499.9"}}},
    {"ssr", "zbmocp-saturation", {{"zBmocp", "3901"}}, {{"zBmocp", "3899"}}},
    {"ssr", "zdmax-ccm", {{"zDmax", "0.6"}, {"zKrf", "0.5"}}, {{"zDmax", "0.5"}, {"zKrf", "0.5"}}},
    {"ssr", "zvds-rating", {{"zVds", "600"}}, {{"zVds", "500"}}},
    // Requirements and chosen parts that no converter can have: errors.
    {"psr", "acvmin-positive", {{"ACVmin", "0"}}, {{"ACVmin", "0.1"}}},
    {"psr", "acvmax-positive", {{"ACVmax", "-264"}}, {{"ACVmax", "264"}}},
    {"psr", "acvmin-acvmax", {{"ACVmin", "264.1"}}, {{"ACVmin", "264"}}},
    {"psr", "vo-positive", {{"Vo", "0"}}, {{"Vo", "0.1"}}},
    {"psr", "io-positive", {{"Io", "-2"}}, {{"Io", "0.01"}}},
    {"psr", "efficiency-range", {{"efficiency", "120"}}, {{"efficiency", "100"}}},
    {"psr", "efficiency-range", {{"efficiency", "0"}}, {{"efficiency", "0.1"}}},
    {"psr", "f-positive", {{"f", "0"}}, {{"f", "1"}}},
    {"psr", "vf-negative", {{"Vf", "-0.1"}}, {{"Vf", "0"}}},
    {"psr", "vor-positive", {{"Vor", "0"}}, {{"Vor", "1"}}},
    {"psr", "bm-positive", {{"Bm", "-3300"}}, {{"Bm", "1"}}},
    {"psr", "ae-positive", {{"Ae", "0"}}, {{"Ae", "0.5"}}},
    {"psr", "vcc-positive", {{"Vcc", "-15"}}, {{"Vcc", "15"}}},
    {"psr", "vthoc-positive", {{"Vthoc", "0"}}, {{"Vthoc", "0.01"}}},
    {"psr", "kt-positive", {{"Kt", "0"}}, {{"Kt", "0.5"}}},
    {"psr", "vref-positive", {{"Vref", "0"}}, {{"Vref", "1"}}},
    {"psr", "c-positive", {{"C", "0"}}, {{"C", "0.1"}}},
    {"psr", "rdown-positive", {{"Rdown", "0"}}, {{"Rdown", "1"}}},
    {"psr", "vocc-positive", {{"Vocc", "-0.15"}}, {{"Vocc", "0.01"}}},
    {"psr", "znp-turns", {{"zNp", "0"}}, {{"zNp", "1"}}},
    {"psr", "zns-turns", {{"zNs", "0.5"}}, {{"zNs", "1"}}},
    {"psr", "znf-turns", {{"zNf", "-1"}}, {{"zNf", "1"}}},
    {"psr", "zlp-positive", {{"zLp", "0"}}, {{"zLp", "0.1"}}},
    {"psr", "zrs-positive", {{"zRs", "-1.2"}}, {{"zRs", "1.2"}}},
    {"psr", "zrdown-positive", {{"zRdown", "0"}}, {{"zRdown", "10"}}},
    {"ssr", "vacmin-positive", {{"Vacmin", "0"}}, {{"Vacmin", "1"}}},
    {"ssr", "vacmax-positive", {{"Vacmax", "0"}}, {{"Vacmax", "1"}}},
    {"ssr", "vacmin-vacmax", {{"Vacmin", "265"}}, {{"Vacmin", "264"}}},
    {"ssr", "vacuvp-positive", {{"Vacuvp", "0"}}, {{"Vacuvp", "1"}}},
    {"ssr", "vo-positive", {{"Vo", "-12"}}, {{"Vo", "1"}}},
    {"ssr", "io-positive", {{"Io", "-2"}}, {{"Io", "0.1"}}},
    {"ssr", "vf-negative", {{"Vf", "-0.15"}}, {{"Vf", "0"}}},
    {"ssr", "ef-range", {{"ef", "100.5"}}, {{"ef", "100"}}},
    {"ssr", "vor-positive", {{"Vor", "0"}}, {{"Vor", "1"}}},
    {"ssr", "f-positive", {{"f", "-65"}}, {{"f", "1"}}},
    {"ssr", "bmax-positive", {{"Bmax", "0"}}, {{"Bmax", "1"}}},
    {"ssr", "ae-positive", {{"Ae", "-130"}}, {{"Ae", "1"}}},
    {"ssr", "vcc-positive", {{"Vcc", "0"}}, {{"Vcc", "1"}}},
    {"ssr", "vthoc-positive", {{"Vth_oc", "0"}}, {{"Vth_oc", "0.1"}}},
    {"ssr", "krf-positive", {{"Krf", "0"}}, {{"Krf", "0.01"}}},
    {"ssr", "znp-turns", {{"zNp", "0"}}, {{"zNp", "1"}}},
    {"ssr", "zns-turns", {{"zNs", "0"}}, {{"zNs", "1"}}},
    {"ssr", "znf-turns", {{"zNf", "0.9"}}, {{"zNf", "1"}}},
    {"ssr", "zlp-positive", {{"zLp", "-0.65"}}, {{"zLp", "0.65"}}},
    {"ssr", "zrs-positive", {{"zRs", "0"}}, {{"zRs", "0.1"}}},
    {"ssr", "zrdown-positive", {{"zRdown", "0"}}, {{"zRdown", "20"}}},
    {"ssr", "zrup-positive", {{"zRup", "0"}}, {{"zRup", "120"}}},
    // Beyond a rating, or beyond saturation by the margin: errors, where the warnings stop.
    {"psr", "bm-saturated", {{"Bm", "22556"}}, {{"Bm", "4875"}}},
    {"psr", "bm-limit", {{"Bm", "4875"}}, {{"Bm", "4876"}}},
    {"psr", "zbm-saturated", {{"zBm", "4876"}}, {{"zBm", "4875"}}},
    {"psr", "zbm-limit", {{"zBm", "4875"}}, {{"zBm", "4876"}}},
    {"psr", "vmosds-over-rating", {{"Vmosds", "773"}}, {{"Vmosds", "650"}}},
    {"psr", "vmosds-rating", {{"Vmosds", "650"}}, {{"Vmosds", "650.1"}}},
    {"psr", "zvds-over-rating", {{"zVds", "650.1"}}, {{"zVds", "650"}}},
    {"ssr", "bmocp-saturated", {{"Bmocp", "4875.1"}}, {{"Bmocp", "4875"}}},
    {"ssr", "bmocp-saturation", {{"Bmocp", "4875"}}, {{"Bmocp", "4876"}}},
    {"ssr", "bmax-saturated", {{"Bmax", "5000"}}, {{"Bmax", "4875"}}},
    {"ssr", "zbmax-saturated", {{"zBmax", "5000"}}, {{"zBmax", "4800"}}},
    {"ssr", "zbmocp-saturated", {{"zBmocp", "22556"}}, {{"zBmocp", "4800"}}},
    {"ssr", "zbmocp-saturation", {{"zBmocp", "4800"}}, {{"zBmocp", "4900"}}},
    {"ssr", "vmosds-over-rating", {{"Vmosds", "651"}}, {{"Vmosds", "649"}}},
    {"ssr", "zvds-over-rating", {{"zVds", "773"}}, {{"zVds", "600"}}},
    {"ssr", "ziocp-io", {{"zIocp", "1.17"}, {"Io", "2"}}, {{"zIocp", "2.01"}, {"Io", "2"}}},
    // A ripple factor within rounding of 1 is boundary mode.
    {"ssr", "dmax-ccm", {{"Dmax", "0.51"}, {"Krf", "0.9949"}}, {{"Dmax", "0.51"}, {"Krf", "0.995"}}},
    {"ssr", "zdmax-ccm", {{"zDmax", "0.6"}, {"zKrf", "0.99"}}, {{"zDmax", "0.6"}, {"zKrf", "0.99997"}}},
};

// Gives the ids of the checks that fire on a page at its defaults once the changes are laid over
// it. A set is enough, since callers ask which checks fire, not how often or in what order.
std::set<std::string> firedIds(const PageSpec& page, const Texts& changes, const CheckOptions& options = {}) {
    PageTexts t(page);
    t.press("design");
    t.press("verify");
    // The edits come after both chains have run. Made earlier, an edited result such as Bmocp
    // would be overwritten, and an edited input would change the results derived from it, so that
    // other checks could move with it.
    for (const auto& [name, text] : changes)
        t.set(name, text);
    std::set<std::string> ids;
    for (const FiredCheck& f : runChecks(page, t, DecimalSymbol(), options))
        ids.insert(std::string(f.id));
    return ids;
}

TEST(Checks, FireJustPastTheirEdgeAndStayQuietJustInside) {
    for (const CheckEdge& c : checkEdges) {
        SCOPED_TRACE(std::string(c.page) + " " + c.id);
        const PageSpec& page = *findPage(c.page);
        // The test looks for one id and doesn't compare the whole set, because other checks may
        // fire as well: the SSR page gives three warnings at its defaults.
        EXPECT_TRUE(firedIds(page, c.past).contains(c.id));
        EXPECT_FALSE(firedIds(page, c.inside).contains(c.id));
    }
}

// This makes the table complete: a check added to a page without a row fails here by name. One row
// satisfies it, so the second end of a range check has to be added by hand.
TEST(Checks, EveryCheckHasItsEdgesInTheTable) {
    for (const PageSpec* page : allPages())
        for (const CheckSpec& c : page->checks)
            EXPECT_TRUE(std::any_of(std::begin(checkEdges), std::end(checkEdges),
                                    [&](const CheckEdge& e) { return e.page == page->key && e.id == c.id; }))
                << page->key << " " << c.id;
}

TEST(Checks, AtTheDefaultsOnlyTheSsrFluxAndDutyCycleWarningsFire) {
    EXPECT_EQ(firedIds(psrPage(), {}), std::set<std::string>{});
    // Bmocp is 4140 Gs at the defaults, above the warning's 3900 but below the 4875 at which
    // bmocp-saturated starts, so the warning appears without the error.
    EXPECT_EQ(firedIds(ssrPage(), {}), (std::set<std::string>{"bmocp-saturation", "dmax-ccm", "zdmax-ccm"}));
}

TEST(Checks, ReadTheSwitchRatingSkipUnreadableFieldsAndUncomputedResults) {
    CheckOptions rating500;
    // The design's own Vmosds stays as it was; the rating alone lowers the threshold, from 0.8 ×
    // 650 = 520 V to 0.8 × 500 = 400 V.
    rating500.set("switchRating", 500);
    EXPECT_TRUE(firedIds(psrPage(), {}, rating500).contains("vmosds-rating")); // 458.296 > 400
    EXPECT_FALSE(firedIds(psrPage(), {{"Vor", "abc"}}).contains("vor-range"));

    // Nothing is pressed on this page, so its results still hold their initial texts. Np is set by
    // hand to a value that breaks its rule, which leaves the computed predicate to decide whether
    // it is judged.
    PageTexts t(psrPage());
    t.set("Np", "0.5");
    // The predicate tells runChecks() which fields hold computed results. An empty one counts all
    // of them as computed, as the two calls after this lambda show by contrast.
    const auto fired = [&](const std::function<bool(FieldId)>& computed) {
        std::set<std::string> ids;
        for (const FiredCheck& f : runChecks(psrPage(), t, DecimalSymbol(), {}, computed))
            ids.insert(std::string(f.id));
        return ids;
    };
    EXPECT_TRUE(fired(nullptr).contains("np-turns"));
    EXPECT_FALSE(fired([](FieldId) { return false; }).contains("np-turns"));
    EXPECT_TRUE(fired([](FieldId) { return false; }).empty()); // results at "0" not judged
}

TEST(Checks, MessagesCarryTheNumbersAsThePageShowsThem) {
    PageTexts t(ssrPage());
    t.press("design");
    const auto fired = runChecks(ssrPage(), t, DecimalSymbol(), {});
    // An ASSERT, not an EXPECT, because the lines below index the first entry and an empty list
    // would make that undefined.
    ASSERT_FALSE(fired.empty());
    // The position matters as well as the id: the checks are reported in an order in which this
    // one leads, and a reordering shows here.
    EXPECT_EQ(fired[0].id, "bmocp-saturation");
    EXPECT_EQ(fired[0].fields, std::vector<std::string_view>{"Bmocp"});
    // The trailing digits are intended. The message repeats the text in the field, not a tidied
    // 4140, so a reader can match the two.
    EXPECT_NE(fired[0].message.find("4140.00000000001 Gs"), std::string::npos) << fired[0].message;
    EXPECT_FALSE(fired[0].advice.empty());
    // This covers the page's whole list of checks, not just those that fired, since the basis and
    // condition belong to the declaration.
    for (const CheckSpec& c : ssrPage().checks) {
        EXPECT_FALSE(c.basis.empty()) << c.id;
        EXPECT_FALSE(c.condition.empty()) << c.id;
    }
}

// The message a check gives on the page designed and verified at its defaults, with changes.
std::string messageOf(const PageSpec& page, std::string_view id, const Texts& changes,
                      const CheckOptions& options, DecimalSymbol symbol = DecimalSymbol()) {
    // One symbol serves the texts, both chains and the checks. Mixing them would have numbers
    // written with a comma read as if they used a point. The changes have to be written with that
    // symbol too.
    PageTexts t(page, symbol);
    t.press("design", symbol);
    t.press("verify", symbol);
    for (const auto& [name, text] : changes)
        t.set(name, text);
    for (const FiredCheck& f : runChecks(page, t, symbol, options))
        if (f.id == id)
            return f.message;
    // A sentence that no check writes stands for a quiet check. It lets a caller assert that
    // nothing fired, and a failed comparison names the id.
    return "(" + std::string(id) + " did not fire)";
}

TEST(Checks, MessagesCiteTheCheckParametersInUse) {
    const CheckOptions defaults;
    // At the defaults, the texts the checks have always written.
    EXPECT_EQ(messageOf(psrPage(), "vor-range", {{"Vor", "59.9"}}, defaults),
              "the reflected voltage Vor is 59.9 V, outside 60–100 V");
    EXPECT_EQ(
        messageOf(psrPage(), "vmosds-rating", {{"Vmosds", "600"}}, defaults),
        "Vmosds, the switch's reverse-voltage plateau, is 600 V, above 80 % of the switch's 650 V rating");
    EXPECT_EQ(messageOf(ssrPage(), "bmocp-saturation", {}, defaults),
              "the flux density at the over-current point Bmocp is 4140.00000000001 Gs, above 3900 Gs");
    EXPECT_EQ(messageOf(psrPage(), "zio-deviation", {{"zIo", "0.42"}}, defaults),
              "the chosen parts give a constant-current point zIo of 0.42 A, more than 5 % from Io = 0.45 A");

    // Each value is chosen to alter a message or an outcome. 55 V would fire at the default lower
    // end of 60 but not at 50. 70 % of 600.5 is 420.35, so 450 V is over the share yet within the
    // rating.
    CheckOptions changed;
    changed.set("vorLowest", 50);
    changed.set("switchShare", 70);
    // The fraction is there for the comma case below, where the parameter has to appear as 600,5
    // just like the page's own numbers.
    changed.set("switchRating", 600.5);
    changed.set("saturation", 4000);
    // With no margin the error starts at the saturation value itself, 4000 Gs, so the default
    // design's 4140 gives bmocp-saturated. At the default parameters the same flux gives the
    // warning instead.
    changed.set("saturationMargin", 0);
    EXPECT_EQ(messageOf(psrPage(), "vor-range", {{"Vor", "45"}}, changed),
              "the reflected voltage Vor is 45 V, outside 50–100 V");
    EXPECT_EQ(messageOf(psrPage(), "vor-range", {{"Vor", "55"}}, changed), "(vor-range did not fire)");
    EXPECT_EQ(
        messageOf(psrPage(), "vmosds-rating", {{"Vmosds", "450"}}, changed, DecimalSymbol::fromText(",")),
        "Vmosds, the switch's reverse-voltage plateau, is 450 V, above 70 % of the switch's 600,5 V rating");
    EXPECT_EQ(
        messageOf(ssrPage(), "bmocp-saturated", {}, changed),
        "Bmocp, the flux density at the over-current point, is 4140.00000000001 Gs, more than 0 % above the "
        "4000 Gs at which a hot core saturates: the core saturates even cold");
}

TEST(CheckParameters, AreDeclaredOnceWithWhatTheyMeanAndEachIsUsed) {
    // The first two sets find duplicates and the third gathers the parameter names that checks
    // list.
    std::set<std::string_view> names, options, used;
    for (const PageSpec* page : allPages()) {
        for (const CheckSpec& c : page->checks)
            used.insert(c.parameters.begin(), c.parameters.end());
        // The build sheet has checks of its own with parameters of their own. Without them a
        // parameter that serves the sheet alone would look unused below.
        if (page->buildRecipe)
            for (const CheckSpec& c : BuildPlan::of(*page).sheet().checks)
                used.insert(c.parameters.begin(), c.parameters.end());
    }
    for (const CheckParameter& p : checkParameters()) {
        SCOPED_TRACE(std::string(p.name));
        // insert() reports false for an element already present, so a repeated name or option
        // fails here.
        EXPECT_TRUE(names.insert(p.name).second);
        EXPECT_TRUE(options.insert(p.option).second);
        EXPECT_FALSE(p.meaning.english.empty() || p.meaning.chinese.empty() || p.basis.empty() ||
                     p.ask.empty());
        // A default has to lie in the range the parameter itself accepts, or setting it explicitly
        // to its default would be refused.
        EXPECT_TRUE(takes(p, p.defaultValue));
        EXPECT_TRUE(used.contains(p.name));
    }
    CheckOptions options500;
    // A value out of range is an invalid_argument, an unknown name a logic_error. In the standard
    // library the first derives from the second, so code that tells them apart has to catch
    // invalid_argument first.
    EXPECT_THROW(options500.set("switchRating", 0), std::invalid_argument);
    EXPECT_THROW(options500.set("switchShare", 100.5), std::invalid_argument);
    EXPECT_THROW(options500.set("noSuchParameter", 1), std::logic_error);
    EXPECT_NO_THROW(options500.set("saturationMargin", 0));
    // The wording has to show which ends count: 0 is refused for switchShare ("above 0") but taken
    // for ccTolerance ("from 0").
    EXPECT_EQ(valuesTaken(checkParameter("switchShare")), "a number above 0 and at most 100");
    EXPECT_EQ(valuesTaken(checkParameter("ccTolerance")), "a number from 0 to 100");
}

// Choosing parts: whole turns, E96 resistors and a verified flux at or below the limit.
bool isE96(double value) {
    // Scales the value to three digits before the point: for 56.2 the logarithm's floor is 1, so
    // it is divided by 10 to the power -1, giving 562. It needs a value above zero, as the
    // logarithm has no finite result otherwise.
    const double m = value / std::pow(10.0, std::floor(std::log10(value)) - 2);
    // One decade of the series is enough, since the scaling above brings any positive value into
    // 100 to 1000.
    static const std::set<int> series{
        100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143, 147, 150, 154, 158,
        162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210, 215, 221, 226, 232, 237, 243, 249, 255,
        261, 267, 274, 280, 287, 294, 301, 309, 316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412,
        422, 432, 442, 453, 464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
        681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};
    // The division may leave 562 a hair off, so closeness is tested first and the cast is given
    // the rounded value; a bare cast would cut 561.9999… down to 561.
    return std::abs(m - std::round(m)) < 1e-9 && series.contains(static_cast<int>(std::round(m)));
}

struct ChooseCase {
    const char* page;
    Texts inputs;
};

// The inputs replace defaults before the design runs, so each case is a design of its own. An
// empty list is the page as it stands.
const ChooseCase chooseCases[] = {
    {"psr", {}},
    {"psr", {{"Vo", "5"}, {"Io", "2"}, {"Vor", "70"}}},
    {"psr", {{"Vo", "12"}, {"Io", "1"}, {"Bm", "2800"}, {"Ae", "20"}}},
    {"psr", {{"Vo", "48"}, {"Io", "0.3"}, {"Vor", "95"}, {"Rdown", "33"}}},
    {"ssr", {}},
    {"ssr", {{"Vo", "5"}, {"Io", "3"}, {"Iocp", "3.6"}, {"Vovp", "6"}, {"Vor", "80"}}},
    {"ssr", {{"Vo", "24"}, {"Io", "2"}, {"Iocp", "2.5"}, {"Vovp", "28"}, {"Bmax", "3000"}, {"Ae", "60"}}},
    {"ssr", {{"Krf", "1"}, {"f", "100"}, {"Bmax", "2500"}}},
};

TEST(ChooseParts, GivesWholeTurnsE96ResistorsAndAVerifiedFluxWithinTheLimit) {
    for (const ChooseCase& c : chooseCases) {
        const PageSpec& page = *findPage(c.page);
        PageTexts t(page);
        for (const auto& [name, text] : c.inputs)
            t.set(name, text);
        SCOPED_TRACE(std::string(c.page) + " " + ::testing::PrintToString(c.inputs));
        ASSERT_TRUE(t.press("design").completed());
        // The order is fixed: the design supplies n, Np, Lp and the rest that the choice reads,
        // the choice writes the parts, and the verification then computes the z results from those
        // parts.
        const ChainOutcome chosen = chooseParts(page, t, DecimalSymbol());
        ASSERT_TRUE(chosen.completed()) << chosen.stop->message;
        ASSERT_TRUE(t.press("verify").completed());
        const auto number = [&](const char* name) { return readNumber(t[name], DecimalSymbol()); };
        for (const char* turns : {"zNp", "zNs", "zNf"}) {
            EXPECT_EQ(number(turns), std::round(number(turns))) << turns;
            EXPECT_GE(number(turns), 1) << turns;
        }
        // The fewest whole turns that reach Np: the primary from the turns ratio, and one
        // secondary turn fewer falls short of Np (in these cases the flux asks for no more).
        EXPECT_EQ(number("zNp"), std::round(number("n") * number("zNs")));
        EXPECT_GE(number("zNp"), number("Np"));
        // For the PSR defaults the ratio is 3.19548872180451 and the search starts at 28 secondary
        // turns: 28 gives 89.47, rounded to 89, while 27 gives 86.28, rounded to 86, which is
        // short of Np.
        EXPECT_LT(std::round(number("n") * (number("zNs") - 1)), number("Np"));
        // The texts are compared, not the numbers, so this covers how the value is written as well
        // as its rounding.
        EXPECT_EQ(t["zLp"], writeNumber(significant(number("Lp"), 3), DecimalSymbol()));
        EXPECT_TRUE(isE96(number("zRs"))) << t["zRs"];
        EXPECT_TRUE(isE96(number("zRdown"))) << t["zRdown"];
        if (page.key == "psr") {
            EXPECT_LE(number("zBm"), number("Bm"));
            EXPECT_LE(number("zIo"), number("Io"));         // the safe side
            EXPECT_GE(number("zIo"), number("Io") * 0.975); // within one E96 step
        } else {
            // The upper divider resistor is checked on the SSR page alone; on the PSR page the
            // choice covers the lower one.
            EXPECT_TRUE(isE96(number("zRup"))) << t["zRup"];
            EXPECT_LE(number("zBmax"), number("Bmax"));
            // The slack absorbs rounding in the last digits, for a resistor whose exact value
            // happens to give Iocp itself.
            EXPECT_LE(number("zIocp"), number("Iocp") * (1 + 1e-12));
            // One E96 step of the resistor lowers the peak limit by as much; the ripple that
            // the over-current point subtracts makes it a little more.
            EXPECT_GE(number("zIocp"), number("Iocp") * 0.95);
        }
    }
}

TEST(ChooseParts, StopsWritingNothingWhenADesignResultIsMissing) {
    PageTexts unread(psrPage());
    unread.press("design");
    // Spoiled after the design, so that Np is the one field the choice can't read and the stop has
    // to name it.
    unread.set("Np", "x");
    const std::vector<std::string> before = unread.all();
    const ChainOutcome stopped = chooseParts(psrPage(), unread, DecimalSymbol());
    ASSERT_TRUE(stopped.stop.has_value());
    EXPECT_EQ(stopped.stop->field, "Np");
    EXPECT_EQ(stopped.stop->reason, StopReason::unreadable);
    // The whole page is compared, because a choice that stopped halfway would leave new parts
    // beside old ones.
    EXPECT_EQ(unread.all(), before);

    PageTexts notDesigned(ssrPage()); // every result is still "0"
    const std::vector<std::string> defaults = notDesigned.all();
    const ChainOutcome none = chooseParts(ssrPage(), notDesigned, DecimalSymbol());
    ASSERT_TRUE(none.stop.has_value());
    // A design result of 0 can be read, so the stop isn't at Lp but at the part made from it: an
    // inductance of 0 is no part.
    EXPECT_EQ(none.stop->field, "zLp");
    EXPECT_EQ(notDesigned.all(), defaults);
}

TEST(ChooseParts, WritesWithTheDecimalSymbol) {
    const DecimalSymbol comma = DecimalSymbol::fromText(",");
    PageTexts t(psrPage(), comma);
    ASSERT_TRUE(t.press("design", comma).completed());
    ASSERT_TRUE(chooseParts(psrPage(), t, comma).completed());
    EXPECT_EQ(t["zLp"], "1,63");
    EXPECT_EQ(t["zRs"], "1,21");
}

TEST(E96, PicksTheNearestAndTheNeighbours) {
    // These are exact comparisons of doubles, so the function has to return the same double as the
    // decimal literal, not one a rounding error away.
    EXPECT_EQ(parts::e96Nearest(56), 56.2);
    EXPECT_EQ(parts::e96Nearest(96.6198814512778), 97.6);
    EXPECT_EQ(parts::e96Nearest(1000), 1000);
    // Either side of the geometric middle of two neighbours, inside a decade and across one.
    EXPECT_EQ(parts::e96Nearest(1.0099), 1.0);
    // The geometric middle of 1.00 and 1.02 is the root of 1.02, about 1.00995, so 1.0099 goes
    // down and 1.0101 goes up.
    EXPECT_EQ(parts::e96Nearest(1.0101), 1.02);
    // Across the decade the neighbours are 9.76 and 10.0, with their middle at about 9.8793,
    // between this value and the next.
    EXPECT_EQ(parts::e96Nearest(9.879), 9.76);
    EXPECT_EQ(parts::e96Nearest(9.880), 10.0);
    EXPECT_EQ(parts::e96Nearest(0.0101), 0.0102);
    EXPECT_EQ(parts::e96AtOrAbove(1.19830827067669), 1.21);
    // A value already in the series stays where it is; stepping up regardless would pick a
    // resistor one step too large.
    EXPECT_EQ(parts::e96AtOrAbove(1.21), 1.21);
    // 0.976 is the last value of its decade, so anything just above it has to carry over to 1.00.
    EXPECT_EQ(parts::e96AtOrAbove(0.977), 1.0);
    EXPECT_EQ(significant(1.6279136623171, 3), 1.63);
    // Digits count from the first that isn't zero, so three of them here mean three decimals,
    // against two for 1.63.
    EXPECT_EQ(significant(0.644956717362979, 3), 0.645);
}

// Explaining, checking and choosing change no chain's texts: random requirements give the
// same texts with and without them.
TEST(Property, ExplainingAndCheckingChangeNoText) {
    // The fixed seed makes a failing round repeatable with the same standard library; the
    // distribution's results may differ between libraries.
    std::mt19937 random(20261217);
    for (const PageSpec* page : allPages()) {
        for (int round = 0; round < 200; ++round) {
            PageTexts plain(*page), advised(*page);
            for (const FieldSpec& f : page->fields) {
                if (f.kind != FieldKind::input)
                    continue;
                // Drawn before the text is decided, so the rounds that spoil Vo use up as many
                // random numbers as the others.
                const double factor = std::uniform_real_distribution<double>(0.25, 2.0)(random);
                // Every tenth round makes Vo unreadable, 20 of the 200 for each page, to cover
                // chains that stop. Neither chain's outcome is asserted, as random inputs may stop
                // one; the two copies just have to end alike.
                const std::string text = round % 10 == 0 && f.name == "Vo"
                                             ? "x"
                                             : writeNumber(readNumber(f.defaultText, {}) * factor, {});
                plain.set(f.name, text);
                advised.set(f.name, text);
            }
            std::vector<StepExplanation> steps;
            // The checks run after each chain, not once at the end, so a text they changed after
            // the design would also be carried into the verification.
            for (const char* action : {"design", "verify"}) {
                plain.press(action);
                runExplained(*page->chain(action), advised, DecimalSymbol(), steps);
                (void)runChecks(*page, advised, DecimalSymbol(), {});
            }
            ASSERT_EQ(plain.all(), advised.all()) << page->key << " round " << round;
        }
    }
}

} // namespace
} // namespace varnesk::testing
