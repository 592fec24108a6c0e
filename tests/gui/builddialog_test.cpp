// The "Transformer build…" window: opened from a field's menu, it builds the page's transformer
// on a core of the catalogue and finds the smallest core that fits, leaving the page's texts
// alone but for Ae when the user asks.

#include "builddialog.h"
#include "fieldmenu.h"
#include "guitest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace varnesk::test {
namespace {

class BuildWindow : public MainWindowTest {
  protected:
    BuildDialog* openDialog(CalculatorForm* form) {
        std::unique_ptr<QMenu> menu(fieldContextMenu(*form, form->page().id("Ae")));
        for (QAction* a : menu->actions())
            if (a->objectName() == QStringLiteral("buildAction"))
                a->trigger();
        auto* dialog = form->findChild<BuildDialog*>(QStringLiteral("buildDialog"));
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
};

TEST_F(BuildWindow, FindsTheSmallestCoreOnACopyAndSetsAeOnlyWhenAsked) {
    CalculatorForm* ssr = open("ssr");
    const std::pair<const char*, const char*> charger[] = {
        {"Vo", "5"},  {"Io", "2"},   {"Iocp", "2.5"}, {"Vovp", "6"},    {"Vf", "0.45"},
        {"ef", "82"}, {"Vor", "90"}, {"f", "65"},     {"Bmax", "3000"}, {"Krf", "0.6"}};
    for (const auto& [name, text] : charger)
        typeInto(ssr->field(name), QString::fromUtf8(text));
    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    const std::vector<std::string> before = textsOf(*ssr);

    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("变压器绕制 – SSR"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("smallestCore")), Qt::LeftButton);
    ASSERT_TRUE(dialog->search());
    const CoreShape* chosen = dialog->search()->chosen;
    ASSERT_NE(chosen, nullptr);
    EXPECT_GT(dialog->search()->tried.size(), 1u); // smaller cores were tried and failed
    EXPECT_EQ(dialog->core(), chosen);
    EXPECT_TRUE(dialog->findChild<QPlainTextEdit*>(QStringLiteral("searchResult"))
                    ->toPlainText()
                    .contains(qs(chosen->name)));
    ASSERT_NE(dialog->sheet(), nullptr);
    EXPECT_TRUE(dialog->sheet()->fit.fits);
    EXPECT_EQ(textsOf(*ssr), before); // the search ran on a copy

    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("applyAe")), Qt::LeftButton);
    std::vector<std::string> after = before;
    after[ssr->page().id("Ae")] = writeNumber(chosen->Ae, ssr->decimalSymbol());
    EXPECT_EQ(textsOf(*ssr), after);

    // The same design pressed on the page with that Ae builds a transformer that fits.
    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    const CoreTrial trial = designOnCore(ssr->page(), *ssr, ssr->decimalSymbol(), *chosen,
                                         programBuildCatalogues().wires, BuildSettings{}, CheckOptions{});
    EXPECT_TRUE(trial.reasons.empty());
    EXPECT_TRUE(trial.sheet.fit.fits);
    dialog->close();
}

TEST_F(BuildWindow, FilterNarrowsThePickerAndTheBuildFollowsThePick) {
    CalculatorForm* psr = open("psr");
    BuildDialog* dialog = openDialog(psr);
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("coreList"));
    typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("coreFilter")), QStringLiteral("etd"));
    ASSERT_GT(list->count(), 0);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_TRUE(list->item(i)->text().startsWith(QStringLiteral("ETD")));
    list->setCurrentRow(list->count() - 1);
    ASSERT_NE(dialog->sheet(), nullptr);
    EXPECT_EQ(dialog->sheet()->core, dialog->core());
    EXPECT_EQ(dialog->core()->name, "ETD 49");
    dialog->close();
}

} // namespace
} // namespace varnesk::test
