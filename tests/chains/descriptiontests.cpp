// A page description, model and form layout, is checked when it is finished: a fault in the
// table is a start-up error, never a wrong text later.

#include "flyback/pages.h"
#include "pagetexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

namespace varnesk::testing {
namespace {

using X = StepValue;

// A page of one input and one result, with a chain that squares the input.
PageSpec tinyPage() {
    PageSpec p;
    p.key = "tiny";
    p.title = "Tiny";
    p.fields = {
        {"a", "甲：(a)", "V", "3", FieldKind::input, Area::panel1, 1},
        {"b", "乙：(b)", "V", "0", FieldKind::result, Area::panel2, 1},
    };
    p.chains.push_back(Chain{"design", {step("b", {"a"}, [](X a) { return a * a; })}});
    p.clearList = {"a", "b"};
    return p;
}

FormLayout tinyLayout() {
    FormLayout l;
    l.formClass = "Ttiny";
    l.columns = {{Area::panel1, "Panel1", 8, 224, 81, 21, 320, 1},
                 {Area::panel2, "Panel2", 8, 224, 81, 21, 320, 1}};
    l.buttons = {{"go", "算", "", {0, 0, 49, 25}, {}, "design", "goClick"}};
    l.focusOrder = {"a", "b", "go"};
    return l;
}

struct Fault {
    const char* name;
    std::function<void(PageSpec&, FormLayout&)> spoil;
};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

class DescriptionFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(DescriptionFaults, AreFoundWhenThePageIsFinished) {
    PageSpec page = tinyPage();
    FormLayout layout = tinyLayout();
    GetParam().spoil(page, layout);
    EXPECT_ANY_THROW({
        page.finish();
        layout.finish(page);
    });
}

const Fault faults[] = {
    {"field_twice", [](PageSpec& p, FormLayout&) { p.fields.push_back(p.fields[0]); }},
    {"clear_list_unknown_field", [](PageSpec& p, FormLayout&) { p.clearList.push_back("c"); }},
    {"chain_writes_an_input", [](PageSpec& p, FormLayout&) { p.chains[0].steps[0].result = "a"; }},
    {"chain_reads_unknown_field", [](PageSpec& p, FormLayout&) { p.chains[0].steps[0].operands = {"c"}; }},
    {"operands_and_formula_disagree",
     [](PageSpec& p, FormLayout&) {
         p.chains[0].steps[0].operands = {"a", "a"};
     }},
    {"button_named_like_a_field", [](PageSpec&, FormLayout& l) { l.buttons[0].name = "a"; }},
    {"button_presses_no_action", [](PageSpec&, FormLayout& l) { l.buttons[0].action = "stop"; }},
    {"chain_without_its_button",
     [](PageSpec& p, FormLayout&) {
         p.chains.push_back(Chain{"verify", p.chains[0].steps});
     }},
    {"focus_order_unknown_control", [](PageSpec&, FormLayout& l) { l.focusOrder.push_back("zz"); }},
    {"field_in_a_column_without_layout",
     [](PageSpec& p, FormLayout&) { p.fields[1].area = Area::panel4Left; }},
    {"placement_of_unknown_field",
     [](PageSpec&, FormLayout& l) {
         l.placements.push_back({"c", 300});
     }},
    {"raised_label_without_place", [](PageSpec& p, FormLayout&) { p.fields[0].superscript = "2"; }},
};

INSTANTIATE_TEST_SUITE_P(Tiny, DescriptionFaults, ::testing::ValuesIn(faults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DescriptionFaults, ASoundTablePassesAndRuns) {
    PageSpec page = tinyPage();
    page.finish();
    FormLayout layout = tinyLayout();
    layout.finish(page);
    PageTexts texts(page);
    ASSERT_TRUE(texts.press("design").completed());
    EXPECT_EQ(texts["b"], "9");
    EXPECT_EQ(page.chain("verify"), nullptr);
    EXPECT_EQ(layout.button("stop"), nullptr);
    EXPECT_EQ(layout.buttonFor("design")->name, "go");
    EXPECT_FALSE(page.find("c").has_value());
    EXPECT_THROW((void)page.id("c"), std::out_of_range);
    EXPECT_EQ(findPage("tiny"), nullptr); // only the registered pages are found by key
    EXPECT_THROW((void)formLayout(page), std::logic_error);
}

// The list of pages is fixed once it has been read: a page registered later would be missing
// from whatever was built from the list before.
TEST(PageList, TakesNoPageOnceRead) {
    ASSERT_EQ(allPages().size(), 2u);
    EXPECT_EQ(&formLayout(*findPage("ssr")), &ssrLayout());
    EXPECT_THROW(registerPage({psrPage, psrLayout}), std::logic_error);
    EXPECT_EQ(allPages().size(), 2u);
}

TEST(StepFailures, AnyOtherErrorInAStepEndsTheChainWithItsMessage) {
    PageSpec page = tinyPage();
    page.chains[0].steps[0] = step("b", {"a"}, [](X) -> X { throw std::runtime_error("out of memory"); });
    page.finish();
    PageTexts texts(page);
    const ChainOutcome outcome = texts.press("design");
    ASSERT_FALSE(outcome.completed());
    EXPECT_EQ(outcome.stop->reason, StopReason::otherFailure);
    EXPECT_EQ(outcome.stop->message, "out of memory");
    EXPECT_EQ(texts["b"], "0");
}

TEST(StepFailures, AnOverflowOfTheExtendedRangeStopsTheStep) {
    PageSpec page = tinyPage();
    page.chains[0].steps[0] = step(
        "b", {"a"}, [](X a) { return a * a * a * a * a * a * a * a * a * a * a * a * a * a * a * a * a; });
    page.finish();
    PageTexts texts(page);
    texts.set("a", "1E300");
    const ChainOutcome outcome = texts.press("design");
    ASSERT_FALSE(outcome.completed());
    EXPECT_EQ(outcome.stop->reason, StopReason::overflow);
    EXPECT_EQ(outcome.stop->message, "overflow");
}

// The sum of the first N operands.
template <std::size_t N> StepValue sumOf(const StepValue* operands) {
    StepValue sum = 0.0;
    for (std::size_t i = 0; i < N; ++i)
        sum = sum + operands[i];
    return sum;
}

// A step's operands are read into a buffer of 16: a step that names more is refused when the
// page is finished, before any chain could run it.
TEST(DescriptionFaults, AStepOfMoreThan16OperandsIsRefused) {
    PageSpec sixteen = tinyPage();
    sixteen.chains[0].steps[0] = Step{"b", std::vector<std::string_view>(16, "a"), &sumOf<16>, 16};
    sixteen.finish();
    PageTexts texts(sixteen);
    ASSERT_TRUE(texts.press("design").completed());
    EXPECT_EQ(texts["b"], "48");

    PageSpec seventeen = tinyPage();
    seventeen.chains[0].steps[0] = Step{"b", std::vector<std::string_view>(17, "a"), &sumOf<17>, 17};
    EXPECT_THROW(seventeen.finish(), std::logic_error);
}

// A step reports the fault that its formula meets first from the left, whichever operand of
// an operation the compiler computes first.
TEST(StepFailures, TheFirstFaultFromTheLeftIsReported) {
    const struct {
        const char* formula;
        Step step;
        StopReason reason;
    } cases[] = {
        {"a / 0 + 0 / 0", step("b", {"a"}, [](X a) { return a / X(0.0) + X(0.0) / X(0.0); }),
         StopReason::divisionByZero},
        {"0 / 0 + a / 0", step("b", {"a"}, [](X a) { return X(0.0) / X(0.0) + a / X(0.0); }),
         StopReason::invalidOperation},
        {"(a / 0) * (0 / 0)", step("b", {"a"}, [](X a) { return (a / X(0.0)) * (X(0.0) / X(0.0)); }),
         StopReason::divisionByZero},
        {"(0 / 0) - (a / 0)", step("b", {"a"}, [](X a) { return (X(0.0) / X(0.0)) - (a / X(0.0)); }),
         StopReason::invalidOperation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        PageSpec page = tinyPage();
        page.chains[0].steps[0] = c.step;
        page.finish();
        PageTexts texts(page);
        const ChainOutcome outcome = texts.press("design");
        ASSERT_FALSE(outcome.completed());
        EXPECT_EQ(outcome.stop->reason, c.reason);
        EXPECT_EQ(texts["b"], "0");
    }
}

TEST(StopReasons, HaveWordsOfTheirOwn) {
    const StopReason all[] = {StopReason::unreadable,       StopReason::divisionByZero,
                              StopReason::invalidOperation, StopReason::overflow,
                              StopReason::outsideDomain,    StopReason::otherFailure};
    std::set<std::string_view> words;
    for (StopReason r : all)
        words.insert(reasonName(r));
    EXPECT_EQ(words.size(), std::size(all));
    EXPECT_EQ(reasonName(StopReason::divisionByZero), "division by zero");
}

TEST(Backend, NamesTheExtendedFormatItWasBuiltWith) {
    // The build says which core this program is linked to.
    EXPECT_EQ(std::string(extendedBackendName()), VARNESK_EXPECTED_BACKEND);
}

} // namespace
} // namespace varnesk::testing
