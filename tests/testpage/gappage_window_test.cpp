// The window builds a tab for every page of the list: a registered page gets its tab after the
// program's own, drawn from its layout, with buttons that press their actions.

#include "gappage.h"
#include "guitest.h"

#include <QLabel>

namespace varnesk::test {
namespace {

// Opens the main window and follows the gap page from its tab to its form, then clicks through
// design, verify and clear. The clicks share one form, so each expectation rests on the field
// texts left by the clicks before it. The inputs stay at their defaults throughout.
TEST(GapPageWindow, HasItsTabAfterThePagesOfTheProgram) {
    TformMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Fatal on a mismatch, because index 2 is read from the lists below.
    ASSERT_EQ(window.PageControl1->count(), 3);
    EXPECT_EQ(window.PageControl1->tabText(0), QStringLiteral("PSR"));
    EXPECT_EQ(window.PageControl1->tabText(1), QStringLiteral("SSR"));
    EXPECT_EQ(window.PageControl1->tabText(2), QStringLiteral("GAP"));
    EXPECT_EQ(window.sheets()[2]->objectName(), QStringLiteral("TabSheet3"));
    ASSERT_EQ(window.forms().size(), 3u);
    EXPECT_EQ(window.forms()[0], window.psrForm);
    EXPECT_EQ(window.forms()[1], window.ssrForm);

    CalculatorForm* gap = window.forms()[2];
    window.PageControl1->setCurrentIndex(2);
    EXPECT_EQ(&gap->page(), &testing::gapPage());
    EXPECT_EQ(gap->objectName(), QStringLiteral("TformGap"));
    EXPECT_EQ(gap->parentWidget(), window.sheets()[2]);
    // The x, width and height come from the layout's panel4Left column, 343 below from its
    // placement for Ae.
    EXPECT_EQ(gap->field("zLg")->geometry(), QRect(224, 4, 73, 21));
    EXPECT_EQ(gap->findChild<QLabel*>(QStringLiteral("Ae_superscript"))->x(), 343);

    QTest::mouseClick(gap->button("count"), Qt::LeftButton);
    EXPECT_EQ(gap->field("Lg")->text(), QStringLiteral("0.253338027264"));
    QTest::mouseClick(gap->button("count3"), Qt::LeftButton);
    EXPECT_EQ(gap->field("zLp")->text(), QStringLiteral("2.026704218112"));
    // 2.027 mH lies above 1.05 × 1.6 = 1.68 mH, so the deviation check marks the field.
    EXPECT_EQ(gap->markLevel(gap->page().id("zLp")), CheckLevel::warning);
    QTest::mouseClick(gap->button("zero"), Qt::LeftButton);
    EXPECT_EQ(gap->field("Lg")->text(), QStringLiteral("0"));
    EXPECT_EQ(gap->field("zLp")->text(), QStringLiteral("2.026704218112")) << "not on the clear list";
}

} // namespace
} // namespace varnesk::test
