// Typing and clicking like a person: the window's texts against the core's over a plain array,
// the clear buttons, result boxes that refuse typing, and the marks a stopped chain leaves.

#include "design/designfile.h"
#include "guitest.h"

#include <QPushButton>

#include <set>

namespace varnesk::test {
namespace {

// One box to type into, by field name, and the text for it. The text need not be a number: "85 V"
// and an empty text are cases too.
struct Typed {
    const char* field;
    const char* text;
};

// One run of the parameterized test: every typed text goes in before the first click, then the
// buttons are clicked in the order listed. With nothing typed, the page's starting texts are used.
struct ClickCase {
    const char* name;
    const char* page;
    std::vector<Typed> typed;
    std::vector<const char*> buttons;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClickCase. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases cover both orders of the two chains (psr_defaults clicks count first, psr_new_inputs
// count3 first), inputs that are zero, empty or unreadable, and chains run on a cleared page.
const ClickCase clickCases[] = {
    {"psr_defaults", "psr", {}, {"count", "count3"}},
    {"psr_new_inputs",
     "psr",
     {{"Vo", "12"}, {"Io", "1.5"}, {"zNs", "8"}, {"zLp", "0.9"}},
     {"count3", "count"}},
    {"psr_vocc_zero", "psr", {{"Vocc", "0"}}, {"count"}},
    {"psr_unreadable_vor", "psr", {{"Vor", "85 V"}}, {"count", "count3"}},
    {"psr_cleared", "psr", {}, {"zero", "count", "count3"}},
    {"ssr_defaults", "ssr", {}, {"count1", "count3"}},
    {"ssr_vacmin_zero", "ssr", {{"Vacmin", "0"}}, {"count1", "count3"}},
    {"ssr_krf_empty", "ssr", {{"Krf", ""}}, {"count1"}},
    {"ssr_znp_zero", "ssr", {{"zNp", "0"}}, {"count3"}},
    {"ssr_cleared", "ssr", {}, {"zero", "count1", "count3"}},
};

// A distinct text for each field.
std::string marker(std::size_t i) {
    // The leading letter keeps every marker different from the "0" that Clear writes: field 0 gets
    // "t0", so a cleared box can't be mistaken for an untouched one.
    std::string s = "t";
    s += std::to_string(i);
    return s;
}

class Clicks : public MainWindowTest, public ::testing::WithParamInterface<ClickCase> {};

// Each step is done twice, once on the widgets and once on the plain array, and the two are
// compared only after the last button. Both sides must therefore get the same texts and actions in
// the same order.
TEST_P(Clicks, TypingAndClickingGivesTheCoresTexts) {
    const ClickCase& c = GetParam();
    CalculatorForm* form = open(c.page);
    const PageSpec& page = form->page();
    ArrayTexts core(page, DecimalSymbol(U'.'));
    // The test's own model of which results should carry a mark, kept up to date after each button
    // and compared with the form at the end.
    std::set<FieldId> stale;

    for (const Typed& t : c.typed) {
        typeInto(form->field(t.field), QString::fromUtf8(t.text));
        core.setText(page.id(t.field), t.text);
    }
    for (const char* b : c.buttons) {
        QTest::mouseClick(form->button(b), Qt::LeftButton);
        if (std::string_view(b) == "zero") {
            clearPage(page, core);
            // Clear ends the marks only of the fields in its list; a marked field outside the list
            // would keep its mark.
            for (FieldId id : page.clearIds())
                stale.erase(id);
            continue;
        }
        // The button's layout entry gives the action, and the action picks the chain. Clear was
        // handled above because it is modelled by clearPage and not by a chain.
        const ResolvedChain* chain = page.chain(form->layout().button(b)->action);
        ASSERT_NE(chain, nullptr);
        const ChainOutcome outcome = chain->run(core, DecimalSymbol(U'.'));
        // A written result loses its mark even if the chain stops later. If a chain with results
        // a, b and c writes a and then stops, a is erased here, and b and c are inserted below.
        for (FieldId id : outcome.written)
            stale.erase(id);
        if (outcome.stop)
            for (FieldId id : chain->results())
                if (std::find(outcome.written.begin(), outcome.written.end(), id) == outcome.written.end())
                    stale.insert(id);
    }
    EXPECT_EQ(textsOf(*form), core.texts());
    // A FieldId is the field's position in page.fields, so the loop index serves as the id. Marks
    // are checked on all fields, so one on a field that should have none fails too.
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        EXPECT_EQ(form->isStale(static_cast<FieldId>(i)), stale.contains(static_cast<FieldId>(i)))
            << page.fields[i].name;
}

// GoogleTest accepts only unique names of letters, digits and underscores here, which a new case's
// name has to respect.
INSTANTIATE_TEST_SUITE_P(Cases, Clicks, ::testing::ValuesIn(clickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, DesignClicksShowTheNumberTexts) {
    CalculatorForm* psr = open("psr");
    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    // A literal, unlike the comparison with the core above, also catches a change in number
    // formatting that affects window and core alike. The text has 15 significant digits.
    EXPECT_EQ(psr->field("n")->text(), QStringLiteral("3.19548872180451"));
    // A long number is shown from its first digit.
    EXPECT_EQ(psr->field("n")->cursorPosition(), 0);
}

TEST_F(MainWindowTest, ClearWritesZeroIntoItsListAndLeavesTheRest) {
    for (const char* key : {"psr", "ssr"}) {
        SCOPED_TRACE(key);
        CalculatorForm* form = open(key);
        const PageSpec& page = form->page();
        // The texts are set through the form because result boxes refuse typing, and Clear has to
        // be checked on those as well.
        for (std::size_t i = 0; i < page.fields.size(); ++i)
            form->setText(static_cast<FieldId>(i), marker(i));
        QTest::mouseClick(form->button("zero"), Qt::LeftButton);

        // The expectation in the loop takes the clear list from the page itself, so it would
        // follow any change to that list. The names collected here are compared with fixed sets
        // below to pin the list down.
        std::set<std::string_view> kept;
        for (std::size_t i = 0; i < page.fields.size(); ++i) {
            const auto id = static_cast<FieldId>(i);
            const bool cleared =
                std::find(page.clearIds().begin(), page.clearIds().end(), id) != page.clearIds().end();
            EXPECT_EQ(form->text(id), cleared ? std::string("0") : marker(i)) << page.fields[i].name;
            if (!cleared)
                kept.insert(page.fields[i].name);
        }
        if (page.key == "ssr") {
            // On this page the clear list covers every field, so no marker may survive.
            EXPECT_TRUE(kept.empty());
        } else {
            // C, Lg and the whole verification panel keep their texts.
            const std::set<std::string_view> psrKept{
                "C",   "Lg", "zNp",  "zNs",    "zNf", "zLp", "zRs", "zRdown", "zRup",  "zRocc",
                "zLg", "zn", "zVor", "zIpeak", "zIo", "zf",  "zBm", "zVds",   "zVccd", "zVod"};
            EXPECT_EQ(kept, psrKept);
        }
    }
}

TEST_F(MainWindowTest, ResultBoxesRefuseTypingWhileInputsTakeAnyText) {
    CalculatorForm* psr = open("psr");
    for (const char* name : {"n", "Lg", "zVod"}) {
        QLineEdit* edit = psr->field(name);
        // Typing, select-all and Delete are tried in turn on a box showing "0". The text must
        // survive all three, while the selection made by Ctrl+A remains, so the result can still
        // be copied.
        QTest::keyClicks(edit, QStringLiteral("123"));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        EXPECT_EQ(edit->text(), QStringLiteral("0")) << name;
        EXPECT_EQ(edit->selectedText(), QStringLiteral("0")) << name << ": still selectable";
    }
    // Any text, empty too, up to the 1,000 bytes a design file keeps of it.
    QLineEdit* vo = psr->field("Vo");
    typeInto(vo, QStringLiteral("abc,1;%"));
    EXPECT_EQ(vo->text(), QStringLiteral("abc,1;%"));
    typeInto(vo, QString());
    // An emptied input stays empty; it is not filled with "0".
    EXPECT_EQ(vo->text(), QString());
    const std::string longText(40000, '7');
    psr->setText(psr->page().id("Vo"), longText);
    // The text is plain ASCII, one byte per character, so cutting it by characters gives the same
    // result as cutting by bytes.
    EXPECT_EQ(psr->text(psr->page().id("Vo")), longText.substr(0, designTextMaxBytes));
    // The box is now full. With the cursor at the end, one more key must add nothing, so the limit
    // holds for typing as well as for setText.
    QTest::keyClick(vo, Qt::Key_End);
    QTest::keyClicks(vo, QStringLiteral("8"));
    EXPECT_EQ(vo->text().size(), static_cast<qsizetype>(designTextMaxBytes));
}

TEST_F(MainWindowTest, EditableResultsTakeTypingButNeverEnterAResult) {
    CalculatorForm* ssr = open("ssr");
    const PageSpec& page = ssr->page();
    const char* editable[] = {"Rdown", "Vauxovp", "Vauxuvp", "Bmocp"};
    for (const char* name : editable) {
        // "99x" is no number, so a chain that read one of these boxes as an input would stop or
        // give other results than the core.
        typeInto(ssr->field(name), QStringLiteral("99x"));
        EXPECT_EQ(ssr->field(name)->text(), QStringLiteral("99x")) << name;
    }
    // Emptied, Rdown shows its greyed hint; the text itself is empty.
    typeInto(ssr->field("Rdown"), QString());
    EXPECT_EQ(ssr->field("Rdown")->text(), QString());
    EXPECT_EQ(ssr->field("Rdown")->placeholderText(), QStringLiteral("0"));

    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    QTest::mouseClick(ssr->button("count3"), Qt::LeftButton);
    // The core starts from the page's own texts and never sees what was typed. Equal texts after
    // both chains show that the typing left no trace, and design has to run before verify to match
    // the two clicks.
    ArrayTexts core(page, DecimalSymbol(U'.'));
    ASSERT_TRUE(page.chain("design")->run(core, DecimalSymbol(U'.')).completed());
    ASSERT_TRUE(page.chain("verify")->run(core, DecimalSymbol(U'.')).completed());
    EXPECT_EQ(textsOf(*ssr), core.texts());
}

TEST_F(MainWindowTest, AResultWhoseInputsChangedIsGreyUntilItsButtonIsPressedAgain) {
    CalculatorForm* ssr = open("ssr");
    const PageSpec& page = ssr->page();
    // Taken before any click, so the later comparisons don't depend on the colour the platform
    // style uses.
    const QColor normal = ssr->field("Np")->palette().color(QPalette::Text);
    const QColor grey(128, 128, 128);
    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    QTest::mouseClick(ssr->button("count3"), Qt::LeftButton);
    const std::vector<FieldId>& verified = page.chain("verify")->results();
    ASSERT_FALSE(verified.empty());
    const FieldId zVor = page.id("zVor");
    // The checks on zVor below say something about the verification only if its chain really lists
    // that field as a result.
    ASSERT_NE(std::ranges::find(verified, zVor), verified.end());
    EXPECT_FALSE(ssr->isStale(zVor));

    // A new choice of the turns the verification read: its results go grey, the design's stay.
    typeInto(ssr->field("zNp"), QStringLiteral("48"));
    // Only results the form counts as computed are expected to go grey; the others are passed
    // over.
    for (FieldId id : verified) {
        if (!ssr->isComputed(id))
            continue;
        SCOPED_TRACE(std::string(page.fields[id].name));
        EXPECT_TRUE(ssr->isStale(id));
        EXPECT_EQ(ssr->field(id)->palette().color(QPalette::Text), grey);
        // The tooltip has to name the field that changed. The expected text ends at the opening
        // quote, so the button's caption is not fixed here.
        EXPECT_TRUE(ssr->field(id)->toolTip().contains(QStringLiteral("zNp 在此结果计算之后已改变：请按“")))
            << ssr->field(id)->toolTip().toStdString();
    }
    EXPECT_FALSE(ssr->isStale(page.id("Np")));
    EXPECT_EQ(ssr->field("Np")->palette().color(QPalette::Text), normal);

    // The same text again is no change; a new design changes what the verification read.
    QTest::mouseClick(ssr->button("count3"), Qt::LeftButton);
    EXPECT_FALSE(ssr->isStale(zVor));
    EXPECT_EQ(ssr->field(zVor)->palette().color(QPalette::Text), normal);
    typeInto(ssr->field("Vo"), QStringLiteral("12"));
    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    // The new design may leave zVor computed or not; in either case it must be grey exactly when
    // it still counts as computed.
    EXPECT_EQ(ssr->isStale(zVor), ssr->isComputed(zVor));

    // Clear leaves nothing computed and nothing grey.
    QTest::mouseClick(ssr->button("zero"), Qt::LeftButton);
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        EXPECT_FALSE(ssr->isStale(static_cast<FieldId>(i))) << page.fields[i].name;
}

TEST_F(MainWindowTest, AStoppedChainMarksItsOlderResultsUntilTheyAreWrittenAgain) {
    CalculatorForm* psr = open("psr");
    const PageSpec& page = psr->page();
    const ResolvedChain& design = *page.chain("design");
    const QColor normal = psr->field("n")->palette().color(QPalette::Text);

    // A zero that a later step divides by: the first steps write, the rest keep their texts.
    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    // The texts of a completed design. Results that the stopped run doesn't reach must still show
    // these.
    const std::vector<std::string> before = textsOf(*psr);
    typeInto(psr->field("Vocc"), QStringLiteral("0"));
    ArrayTexts core(page, DecimalSymbol(U'.'));
    core.setText(page.id("Vocc"), "0");
    // The core's run tells only which results get written and which field the chain stops at; its
    // texts are not compared. The asserts after it protect the later uses of outcome.stop.
    const ChainOutcome outcome = design.run(core, DecimalSymbol(U'.'));
    ASSERT_TRUE(outcome.stop);
    ASSERT_FALSE(outcome.written.empty()) << "the case needs a stop in the middle of the chain";

    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    for (FieldId id : design.results()) {
        SCOPED_TRACE(std::string(page.fields[id].name));
        const bool written =
            std::find(outcome.written.begin(), outcome.written.end(), id) != outcome.written.end();
        QLineEdit* edit = psr->field(id);
        EXPECT_EQ(psr->isStale(id), !written);
        EXPECT_EQ(edit->palette().color(QPalette::Text), written ? normal : QColor(128, 128, 128));
        if (!written) {
            EXPECT_EQ(psr->text(id), before[id]) << "a mark changes no text";
        }
        // Only the field where the chain stopped carries the message; the other results, marked or
        // not, have an empty tooltip.
        EXPECT_EQ(edit->toolTip(), page.fields[id].name == outcome.stop->field
                                       ? QString::fromStdString(outcome.stop->message)
                                       : QString());
    }
    // The loop visits only the design's results, so this makes sure that the field with the
    // message really shows one.
    EXPECT_FALSE(psr->field(outcome.stop->field)->toolTip().isEmpty());

    // The next write ends every mark.
    typeInto(psr->field("Vocc"), QStringLiteral("0.15"));
    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    for (FieldId id : design.results()) {
        EXPECT_FALSE(psr->isStale(id)) << page.fields[id].name;
        EXPECT_EQ(psr->field(id)->palette().color(QPalette::Text), normal);
        EXPECT_EQ(psr->field(id)->toolTip(), QString());
    }
}

TEST_F(MainWindowTest, ClearingOrTypingEndsAMark) {
    CalculatorForm* ssr = open("ssr");
    const PageSpec& page = ssr->page();
    typeInto(ssr->field("Vacmin"), QStringLiteral("0"));
    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    const FieldId rdown = page.id("Rdown");
    ASSERT_TRUE(ssr->isStale(rdown));
    // Typing replaces the old result with the user's own text, so the mark on this box ends
    // without another run. Ipeak, checked next, keeps its mark.
    typeInto(ssr->field("Rdown"), QStringLiteral("30"));
    EXPECT_FALSE(ssr->isStale(rdown));

    // Ipeak divides by the supply's lowest peak voltage.
    const FieldId ipeak = page.id("Ipeak");
    ASSERT_TRUE(ssr->isStale(ipeak));
    EXPECT_EQ(ssr->field(ipeak)->toolTip(), QStringLiteral("division by zero"));
    QTest::mouseClick(ssr->button("zero"), Qt::LeftButton);
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        EXPECT_FALSE(ssr->isStale(static_cast<FieldId>(i))) << page.fields[i].name;
    // Clearing removes the stop's message together with the mark.
    EXPECT_EQ(ssr->field(ipeak)->toolTip(), QString());
}

TEST_F(MainWindowTest, APastedTextOfAnyLengthGivesAShortTooltip) {
    CalculatorForm* psr = open("psr");
    // One character short of the limit in ones, then an "x": the text just fits without being cut,
    // and the last character makes it unreadable as a number.
    psr->field("Vo")->setText(QString(designTextMaxBytes - 1, QLatin1Char('1')) + QLatin1Char('x'));
    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    const QString tip = psr->field("n")->toolTip();
    // The message quotes the text, so it has to be shortened in the middle: both the first digits
    // and the final "1x" must remain visible within 300 characters.
    EXPECT_LE(tip.size(), 300);
    EXPECT_TRUE(tip.startsWith(QStringLiteral("'111"))) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(QStringLiteral("1x' is not a valid floating point value"))) << tip.toStdString();
}

} // namespace
} // namespace varnesk::test
