// Checks in sight: after a button the fields a fired check names carry a mark of its level,
// with the check in their tooltips, until a text the check reads changes; the page's list of
// them leads to the field; a text that stops a calculation marks its own box.

#include "checklist.h"
#include "fieldmark.h"
#include "guitest.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTextDocumentFragment>

#include <set>

namespace varnesk::test {
namespace {

// A tooltip as the person reads it, rich or plain.
std::string shownTip(const QLineEdit* edit) {
    const QString tip = edit->toolTip();
    return (Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip)
        .toStdString();
}

const FieldMark* markOn(const QLineEdit* edit) {
    auto* mark = edit->findChild<FieldMark*>(QString(), Qt::FindDirectChildrenOnly);
    return mark && mark->isVisible() ? mark : nullptr;
}

// The fields whose boxes show a mark, and the mark's level.
std::map<std::string, CheckLevel> marksShown(const CalculatorForm& form) {
    std::map<std::string, CheckLevel> shown;
    for (std::size_t i = 0; i < form.page().fields.size(); ++i)
        if (const FieldMark* mark = markOn(form.field(static_cast<FieldId>(i))))
            shown.emplace(form.page().fields[i].name, mark->level());
    return shown;
}

using Marks = std::map<std::string, CheckLevel>;

TEST_F(MainWindowTest, SsrDesignMarksItsTwoWarningsUntilATextTheyReadChanges) {
    CalculatorForm* ssr = open("ssr");
    std::vector<QRect> places;
    for (std::size_t i = 0; i < ssr->page().fields.size(); ++i)
        places.push_back(ssr->field(static_cast<FieldId>(i))->geometry());
    EXPECT_TRUE(marksShown(*ssr).empty()) << "nothing is judged before a button";

    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    const Marks warned{
        {"Bmocp", CheckLevel::warning}, {"Dmax", CheckLevel::warning}, {"Krf", CheckLevel::warning}};
    EXPECT_EQ(marksShown(*ssr), warned);
    ASSERT_EQ(ssr->markedChecks().size(), 2U);
    for (const FiredCheck& c : ssr->markedChecks())
        for (std::string_view name : c.fields) {
            SCOPED_TRACE(std::string(name));
            const std::string tip = shownTip(ssr->field(name));
            EXPECT_NE(tip.find("警告 " + std::string(c.id) + ": " + c.message), std::string::npos) << tip;
            EXPECT_NE(tip.find("建议: " + c.advice), std::string::npos) << tip;
            EXPECT_NE(tip.find("依据: " + c.check->basis), std::string::npos) << tip;
        }
    for (std::size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(ssr->field(static_cast<FieldId>(i))->geometry(), places[i]) << "a mark moves nothing";

    // Krf is read by the duty-cycle check only: its marks go, the flux density's stays.
    typeInto(ssr->field("Krf"), QStringLiteral("0.6"));
    EXPECT_EQ(marksShown(*ssr), (Marks{{"Bmocp", CheckLevel::warning}}));
    // Dmax keeps no word of the check; being computed from the old Krf, it says so instead.
    EXPECT_EQ(ssr->field("Dmax")->toolTip(),
              QStringLiteral("Krf 在此结果计算之后已改变：请按“计算”重新计算"));
    // A result written anew ends the marks that read it too.
    typeInto(ssr->field("Bmax"), QStringLiteral("3000"));
    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    EXPECT_FALSE(marksShown(*ssr).contains("Bmocp"));
    // Clearing writes every text: no mark is left.
    QTest::mouseClick(ssr->button("zero"), Qt::LeftButton);
    EXPECT_TRUE(marksShown(*ssr).empty());
    EXPECT_TRUE(ssr->markedChecks().empty());
}

TEST_F(MainWindowTest, OnlyComputedResultsAreJudgedAsOnTheCommandLine) {
    CalculatorForm* psr = open("psr");
    // A nonsense requirement fires at once; the results still showing "0" are not judged.
    typeInto(psr->field("Io"), QStringLiteral("-2"));
    QTest::mouseClick(psr->button("count3"), Qt::LeftButton);
    std::set<std::string> expected;
    {
        ArrayTexts core(psr->page(), psr->decimalSymbol());
        core.setText(psr->page().id("Io"), "-2");
        std::vector<bool> computed(psr->page().fields.size(), false);
        for (FieldId id : psr->page().chain("verify")->run(core, psr->decimalSymbol()).written)
            computed[id] = true;
        for (const FiredCheck& c : runChecks(psr->page(), core, psr->decimalSymbol(), psr->checkOptions(),
                                             [&](FieldId id) { return computed[id]; }))
            expected.insert(std::string(c.id));
    }
    std::set<std::string> marked;
    for (const FiredCheck& c : psr->markedChecks())
        marked.insert(std::string(c.id));
    EXPECT_EQ(marked, expected);
    EXPECT_EQ(psr->markLevel(psr->page().id("Io")), CheckLevel::error);
}

TEST_F(MainWindowTest, TheChecksListLeadsToItsField) {
    CalculatorForm* ssr = open("ssr");
    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    triggerMenuEntry(*ssr, "Vo", QStringLiteral("检查结果…"));
    auto* list = window->findChild<CheckList*>(QStringLiteral("checkList_ssr"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    // Beside the window on a screen with room for both: it covers no field.
    EXPECT_FALSE(list->frameGeometry().intersects(window->frameGeometry()))
        << list->frameGeometry().x() << " " << window->frameGeometry().right();
    QTableWidget* table = list->table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("警告"));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("dmax-ccm"));
    EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("Dmax, Krf"));

    open("psr"); // the row shows its page again
    const QRect row = table->visualItemRect(table->item(1, 3));
    ASSERT_TRUE(table->viewport()->rect().contains(row.center())) << row.y() << " " << row.height();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(window->PageControl1->currentIndex(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == ssr->field("Dmax"); }));
    // The field flashes, then has its own colours back.
    const QColor own = ssr->field("Vo")->palette().color(QPalette::Base);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ssr->field("Dmax")->palette().color(QPalette::Base) == flashColour; }));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ssr->field("Dmax")->palette().color(QPalette::Base) != flashColour; }));
    QTest::qWait(6 * flashStepMs);
    EXPECT_NE(ssr->field("Dmax")->palette().color(QPalette::Base), flashColour);
    EXPECT_NE(own, flashColour);

    // The list follows the marks.
    typeInto(ssr->field("Krf"), QStringLiteral("0.6"));
    EXPECT_EQ(table->rowCount(), 1);
    list->close();
}

struct BadText {
    const char* page;
    const char* field;
    const char* text;
    Language language;
    const char* hint;
};

class BadInput : public ::testing::TestWithParam<BadText> {};

TEST_P(BadInput, MarksItsBoxAndSaysWhatANumberLooksLike) {
    const BadText& c = GetParam();
    TformMain window(nullptr, c.language);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const bool psr = std::string_view(c.page) == "psr";
    window.PageControl1->setCurrentIndex(psr ? 0 : 1);
    CalculatorForm* form = psr ? static_cast<CalculatorForm*>(window.psrForm) : window.ssrForm;
    const FieldId id = form->page().id(c.field);
    typeInto(form->field(id), QString::fromUtf8(c.text));
    QTest::mouseClick(form->button(form->layout().buttonFor("design")->name), Qt::LeftButton);

    EXPECT_TRUE(form->isUnreadable(id));
    EXPECT_EQ(form->markLevel(id), CheckLevel::error);
    ASSERT_NE(markOn(form->field(id)), nullptr);
    EXPECT_EQ(shownTip(form->field(id)), c.hint);

    typeInto(form->field(id), QStringLiteral("12"));
    EXPECT_FALSE(form->isUnreadable(id));
    EXPECT_EQ(form->field(id)->toolTip(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BadInput,
    ::testing::Values(
        BadText{"psr", "Vf", "0,45", Language::english,
                "'0,45' is not a number here: the decimal symbol is '.' (a number looks like 12, 0.45 or "
                "1.5E-3)"},
        BadText{"ssr", "Vo", "5 V", Language::chinese,
                "'5 V' 在这里不是数字：小数点是 '.'（数字的写法如 12、0.45 或 1.5E-3）"},
        BadText{"ssr", "Io", "", Language::english,
                "The box holds no number: type one, such as 12, 0.45 or 1.5E-3 (the decimal symbol is '.')"},
        BadText{"psr", "Io", "1E400", Language::chinese,
                "'1E400' 超出了数字的范围：最大为 1.79769313486232E308"}),
    [](const auto& info) { return std::string(info.param.page) + "_" + info.param.field; });

} // namespace
} // namespace varnesk::test
