// Run with a comma locale (LC_ALL=de_DE.UTF-8): the defaults are shown in the user's notation,
// so the pages compute from the start.

#include "design/designfile.h"
#include "designfiles.h"
#include "guitest.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace varnesk::test {
namespace {

using CommaLocale = MainWindowTest;

TEST_F(CommaLocale, DefaultsAreShownWithACommaAndEveryChainComputes) {
    // The locale has to be set in the environment before the program starts. Stopping here names
    // the real cause instead of a series of differing texts.
    ASSERT_EQ(QLocale::system().decimalPoint(), QStringLiteral(",")) << "run with LC_ALL=de_DE.UTF-8";
    const DecimalSymbol comma(U',');
    for (const char* key : {"psr", "ssr"}) {
        SCOPED_TRACE(key);
        CalculatorForm* form = open(key);
        EXPECT_EQ(form->decimalSymbol(), comma);
        const PageSpec& page = form->page();
        ArrayTexts core(page, comma);
        // Compared before any click, so this checks the defaults alone.
        EXPECT_EQ(textsOf(*form), core.texts());

        // Both sides run the chains in the page's order, so a chain that reads an earlier one's
        // results finds the same texts on each.
        for (const Chain& c : page.chains) {
            QTest::mouseClick(form->button(form->layout().buttonFor(c.action)->name), Qt::LeftButton);
            EXPECT_TRUE(page.chain(c.action)->run(core, comma).completed()) << c.action;
        }
        EXPECT_EQ(textsOf(*form), core.texts());
    }
    // A few literal texts: defaults and a result, in comma notation.
    EXPECT_EQ(window->psrForm->field("Vo")->text(), QStringLiteral("26,5"));
    EXPECT_EQ(window->psrForm->field("n")->text(), QStringLiteral("3,19548872180451"));
    EXPECT_EQ(window->ssrForm->field("zRs")->text(), QStringLiteral("0,3621"));
    EXPECT_EQ(window->ssrForm->field("Vf")->text(), QStringLiteral("0,15"));
}

// The text is neither converted nor read with the full stop as a grouping sign. The chain stops at
// n, which keeps its initial "0" and is marked.
TEST_F(CommaLocale, AFullStopTextIsNoNumberHere) {
    CalculatorForm* psr = open("psr");
    typeInto(psr->field("Vf"), QStringLiteral("0.1"));
    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    EXPECT_EQ(psr->field("n")->text(), QStringLiteral("0"));
    EXPECT_TRUE(psr->isStale(psr->page().id("n")));
    EXPECT_EQ(psr->field("n")->toolTip(), QStringLiteral("'0.1' is not a valid floating point value"));
}

TEST_F(CommaLocale, AFullStopTextIsMarkedInItsBoxWithTheCommaNotation) {
    CalculatorForm* psr = open("psr");
    typeInto(psr->field("Vf"), QStringLiteral("0.1"));
    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    const FieldId vf = psr->page().id("Vf");
    // This mark sits on the input box itself, apart from the one that the stopped result carries.
    EXPECT_EQ(psr->markLevel(vf), CheckLevel::error);
    EXPECT_TRUE(psr->field(vf)->toolTip().contains(
        QStringLiteral("'0.1' 在这里不是数字：小数点是 ','（数字的写法如 12、0,45 或 1,5E-3）")))
        << psr->field(vf)->toolTip().toStdString();
}

TEST_F(CommaLocale, ADesignSavedWithAFullStopOpensInCommaNotation) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is written in full stop notation and, since the chain has run, holds computed
    // results as well as inputs. Both kinds must be converted on opening: "0.45" becomes "0,45".
    ArrayTexts saved(psrPage(), DecimalSymbol());
    psrPage().chain("design")->run(saved, DecimalSymbol());
    QFile file(dir.filePath(QStringLiteral("psr.varnesk")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(designFileText(psrPage(), saved, DecimalSymbol())));
    // Closing flushes the content to disk before it is read back by name.
    file.close();
    // Shows the other page first, so that index 0 below proves that opening the file switched
    // pages.
    open("ssr");
    ASSERT_TRUE(openDesignFrom(*window, file.fileName()));
    CalculatorForm* psr = window->psrForm;
    EXPECT_EQ(window->PageControl1->currentIndex(), 0);
    EXPECT_EQ(psr->field("Io")->text(), QStringLiteral("0,45"));
    EXPECT_EQ(psr->field("n")->text(), QStringLiteral("3,19548872180451"));
    // Designing again from the converted texts writes what they showed.
    const std::vector<std::string> opened = textsOf(*psr);
    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    EXPECT_EQ(textsOf(*psr), opened);
}

// At namespace scope, so it outlives the test body as the window does, whose form keeps the lambda
// that reads it.
DecimalSymbol announced(U',');

TEST_F(CommaLocale, ALocaleChangeTakesEffectForTheNextClick) {
    // Linux announces no change of regional settings, so the test announces one itself.
    CalculatorForm* psr = open("psr");
    psr->setDecimalSymbolSource([] { return announced; });
    // Changing the value does nothing by itself; the form takes up the new symbol once the event
    // arrives. sendEvent delivers at once, so the check can follow directly.
    announced = DecimalSymbol(U'.');
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(psr->decimalSymbol(), DecimalSymbol(U'.'));

    // The defaults keep their commas, so they no longer read; typed full stops do.
    EXPECT_EQ(psr->field("Vo")->text(), QStringLiteral("26,5"));
    // Turns "26,5" into "26.5" and so on. A comma left in an input that the chain reads would stop
    // it before n is written.
    for (const char* name : {"Vo", "Vf", "Io", "C"})
        typeInto(psr->field(name), psr->field(name)->text().replace(QLatin1Char(','), QLatin1Char('.')));
    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    EXPECT_EQ(psr->field("n")->text(), QStringLiteral("3.19548872180451"));
}

} // namespace
} // namespace varnesk::test
