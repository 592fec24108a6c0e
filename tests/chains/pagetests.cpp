// The page descriptions themselves: counts, kinds, clear lists, and the data flow of the
// chains that the click handlers rely on.

#include "form/formlayout.h"
#include "pagetexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace varnesk::testing {
namespace {

// Expected counts for one page, filled in where the suite is instantiated. A field, clear-list
// entry or chain step added to a page needs its number changed there too.
struct PageShape {
    const char* key;
    std::size_t fields;
    std::size_t inputs;
    std::size_t editableResults;
    std::size_t cleared;
    std::size_t designSteps;
    std::size_t verifySteps;
};

// The parameter makes each TEST_P of this suite run once per page; tests that need no counts take
// just the key from it.
class Description : public ::testing::TestWithParam<PageShape> {};

TEST_P(Description, HasItsFieldsClearListAndChains) {
    const PageShape& shape = GetParam();
    // The key must name a known page, since the pointer is dereferenced without a test.
    const PageSpec& page = *findPage(shape.key);
    EXPECT_EQ(page.fields.size(), shape.fields);
    const auto count = [&](FieldKind kind) {
        return static_cast<std::size_t>(std::count_if(page.fields.begin(), page.fields.end(),
                                                      [&](const FieldSpec& f) { return f.kind == kind; }));
    };
    EXPECT_EQ(count(FieldKind::input), shape.inputs);
    EXPECT_EQ(count(FieldKind::editableResult), shape.editableResults);
    EXPECT_EQ(page.clearIds().size(), shape.cleared);
    // A set drops duplicates, so an equal size means that no field stands twice in the clear list.
    EXPECT_EQ(std::set<FieldId>(page.clearIds().begin(), page.clearIds().end()).size(), shape.cleared);
    EXPECT_EQ(page.chain("design")->results().size(), shape.designSteps);
    EXPECT_EQ(page.chain("verify")->results().size(), shape.verifySteps);
    // Whatever is not an input starts at "0", editable results included, so a page looks
    // uncomputed until a chain writes to it.
    for (const FieldSpec& f : page.fields) {
        if (f.kind != FieldKind::input) {
            EXPECT_EQ(f.defaultText, "0") << f.name;
        }
    }
}

TEST_P(Description, EveryRowHasItsOwnPlaceInItsColumn) {
    const PageSpec& page = *findPage(GetParam().key);
    const FormLayout& layout = formLayout(page);
    std::set<std::pair<Area, int>> rows;
    for (const FieldSpec& f : page.fields) {
        // Rows are numbered per area, from 1: insert reports false when the same pair of area and
        // row comes a second time, while equal rows in different areas are fine.
        EXPECT_TRUE(rows.insert({f.area, f.row}).second) << f.name;
        EXPECT_GE(f.row, 1);
        EXPECT_LE(f.row, layout.column(f.area).rows) << f.name;
    }
    std::set<std::string_view> focus(layout.focusOrder.begin(), layout.focusOrder.end());
    // Equal sizes rule out a name listed twice; the loop after it rules out a field left out.
    EXPECT_EQ(focus.size(), layout.focusOrder.size());
    for (const FieldSpec& f : page.fields)
        EXPECT_TRUE(focus.contains(f.name)) << f.name << " is not in the tab order";
}

// A chain writes each result once, never an input, and reads a result only after writing it
// in the same click; the verification reads nothing the design writes.
TEST_P(Description, ChainsReadOnlyInputsAndTheirOwnEarlierResults) {
    const PageSpec& page = *findPage(GetParam().key);
    const auto& designResults = page.chain("design")->results();
    for (const Chain& chain : page.chains) {
        // Starts empty for each chain, so a result written by another chain does not count as
        // written here.
        std::set<std::string_view> written;
        for (const Step& s : chain.steps) {
            // The operands are checked before the step's own result is inserted, so a step that
            // reads its own result fails as well.
            for (std::string_view op : s.operands) {
                const FieldSpec& f = page.field(page.id(op));
                if (f.kind != FieldKind::input) {
                    EXPECT_TRUE(written.contains(op))
                        << chain.action << " reads " << op << " before writing it";
                }
                if (chain.action == "verify") {
                    EXPECT_EQ(std::count(designResults.begin(), designResults.end(), page.id(op)), 0) << op;
                }
            }
            EXPECT_TRUE(written.insert(s.result).second) << s.result << " written twice";
            EXPECT_NE(page.field(page.id(s.result)).kind, FieldKind::input) << s.result;
        }
    }
}

// The numbers add up: psr has 23 inputs and 13 + 12 chain results, 48 fields; ssr has 23 and 16 +
// 14, 53 fields, with the 4 editable results among the 30. The key becomes the test's name, so it
// must keep to characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Pages, Description,
                         ::testing::Values(PageShape{"psr", 48, 23, 0, 28, 13, 12},
                                           PageShape{"ssr", 53, 23, 4, 53, 16, 14}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST(Clear, PsrClearsAllButCLgAndTheVerificationPanel) {
    PageTexts texts(psrPage());
    texts.press("design");
    texts.press("verify");
    // A copy, because clearPage overwrites the texts that all() refers to.
    const std::vector<std::string> before = texts.all();
    clearPage(psrPage(), texts);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const FieldSpec& f = psrPage().fields[i];
        const bool kept =
            f.name == "C" || f.name == "Lg" || f.area == Area::panel4Left || f.area == Area::panel4Right;
        EXPECT_EQ(texts.all()[i], kept ? before[i] : "0") << f.name;
    }
    // Were Lg "0" before the clear, keeping and clearing it would look alike in the loop above.
    EXPECT_EQ(texts["Lg"], "0.210247438647886");
}

// Here the clear list is as long as the page, 53 entries, so inputs and verification fields go to
// "0" too.
TEST(Clear, SsrClearsEveryField) {
    PageTexts texts(ssrPage());
    texts.press("design");
    clearPage(ssrPage(), texts);
    for (const std::string& t : texts.all())
        EXPECT_EQ(t, "0");
}

TEST(Defaults, AreShownInTheNotationOfTheDecimalSymbol) {
    PageTexts texts(psrPage(), DecimalSymbol(U','));
    EXPECT_EQ(texts["Vo"], "26,5");
    EXPECT_EQ(texts["Vref"], "4,05");
    // A whole number reads the same with either symbol.
    EXPECT_EQ(texts["Bm"], "3300");
}

} // namespace
} // namespace varnesk::testing
