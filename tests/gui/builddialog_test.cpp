// The "Transformer build…" window: opened from a field's menu, it builds the page's transformer
// on a core of the catalogue and finds the smallest core that fits, leaving the page's texts
// alone but for Ae when the user asks.

#include "builddialog.h"
#include "designfiles.h"
#include "fieldmenu.h"
#include "guitest.h"
#include "number/significant.h"
#include "qtext.h"
#if VARNESK_WITH_SIMULATION
#include "simulationpanel.h"
#endif
#include "transformer/masdocument.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace varnesk::test {
namespace {

// Fixture and helpers for the build window. A test fills a calculator page, opens the dialog
// through the same field menu a person would use, then drives its widgets by object name and
// compares them with the sheet the dialog holds. The page, its session and the dialog share one
// design, so order matters: the design button is pressed before the dialog opens, and a sheet
// pointer is fetched anew after anything that rebuilds. Tests that replace the desktop's pickers
// put the system ones back before their captured locals end.
class BuildWindow : public MainWindowTest {
  protected:
    // Builds the context menu of Ae, triggers the build action in it by object name, and then
    // looks the dialog up among the form's children. The menu dies on return, so the dialog must
    // belong to the form. When nothing is found the failure is recorded and null returned, which
    // is why callers assert on the result before using it.
    BuildDialog* openDialog(CalculatorForm* form) {
        std::unique_ptr<QMenu> menu(fieldContextMenu(*form, form->page().id("Ae")));
        for (QAction* a : menu->actions())
            if (a->objectName() == QStringLiteral("buildAction"))
                a->trigger();
        auto* dialog = form->findChild<BuildDialog*>(QStringLiteral("buildDialog"));
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // A 10 W phone charger typed into the SSR page and designed.
    CalculatorForm* designCharger() {
        // The inputs go in as text, the way a person types them, and count1 then computes the
        // page. The form therefore comes back with its results written, and texts captured
        // afterwards already contain the finished design.
        CalculatorForm* ssr = open("ssr");
        const std::pair<const char*, const char*> charger[] = {
            {"Vo", "5"},  {"Io", "2"},   {"Iocp", "2.5"}, {"Vovp", "6"},    {"Vf", "0.45"},
            {"ef", "82"}, {"Vor", "90"}, {"f", "65"},     {"Bmax", "3000"}, {"Krf", "0.6"}};
        for (const auto& [name, text] : charger)
            typeInto(ssr->field(name), QString::fromUtf8(text));
        QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
        return ssr;
    }
};

// The input-range tab's table as shown: a row's cells by its label in the row header.
QStringList rangeRow(const QTableWidget& table, const QString& label) {
    // A label that no row carries gives an empty list and one carried by two rows gives a doubled
    // list, so a comparison with the two expected cells fails in either case.
    QStringList cells;
    for (int row = 0; row < table.rowCount(); ++row)
        if (table.verticalHeaderItem(row)->text() == label)
            for (int col = 0; col < table.columnCount(); ++col)
                cells << table.item(row, col)->text();
    return cells;
}

TEST_F(BuildWindow, FindsTheSmallestCoreOnACopyAndSetsAeOnlyWhenAsked) {
    CalculatorForm* ssr = designCharger();
    // Taken after the design and before the dialog opens, so that any text the window touches
    // shows up as a difference. The vector is indexed by field id, which the Ae step below relies
    // on.
    const std::vector<std::string> before = textsOf(*ssr);

    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("变压器绕制 – SSR"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("smallestCore")), Qt::LeftButton);
    // The search result is empty until a search has run; this guards the dereferences that follow.
    ASSERT_TRUE(dialog->search());
    const CoreShape* chosen = dialog->search()->chosen;
    ASSERT_NE(chosen, nullptr);
    EXPECT_GT(dialog->search()->tried.size(), 1u); // smaller cores were tried and failed
    // Comparing pointers shows that the dialog moved to the very catalogue entry the search chose,
    // not just to one with an equal name.
    EXPECT_EQ(dialog->core(), chosen);
    EXPECT_TRUE(dialog->findChild<QPlainTextEdit*>(QStringLiteral("searchResult"))
                    ->toPlainText()
                    .contains(qs(chosen->name)));
    ASSERT_NE(dialog->sheet(), nullptr);
    EXPECT_TRUE(dialog->sheet()->fit.fits);
    EXPECT_EQ(textsOf(*ssr), before); // the search ran on a copy

    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("applyAe")), Qt::LeftButton);
    // The expectation is the old texts with one entry replaced, so the comparison also proves that
    // applying Ae recalculates nothing: results computed from the earlier Ae stay as they were
    // until the button is pressed again.
    std::vector<std::string> after = before;
    after[ssr->page().id("Ae")] = writeNumber(chosen->Ae, ssr->decimalSymbol());
    EXPECT_EQ(textsOf(*ssr), after);

    // The same design pressed on the page with that Ae builds a transformer that fits.
    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    // Tries the chosen core directly on the recalculated page, without the dialog. Default
    // settings and check options match what the dialog used, since this test changes neither; an
    // empty list of reasons means that the core was not rejected.
    const CoreTrial trial = designOnCore(ssr->page(), *ssr, ssr->decimalSymbol(), *chosen,
                                         programBuildCatalogues().wires, BuildSettings{}, CheckOptions{});
    EXPECT_TRUE(trial.reasons.empty());
    EXPECT_TRUE(trial.sheet.fit.fits);
    dialog->close();
}

// The window weighs the cores by the design's own check parameters, as the command line does: with
// the flux limit at 2600 Gs the charger's smallest core is E 30/15/7 (varnesk-cli ssr … --core auto
// --flux-limit=2600), and a smaller core's build says which limit it misses.
TEST_F(BuildWindow, TheCoreSearchTakesTheDesignsCheckParameters) {
    CalculatorForm* ssr = designCharger();
    CheckOptions strict = ssr->checkOptions();
    strict.set("fluxLimit", 2600);
    ssr->setCheckOptions(strict);
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("smallestCore")), Qt::LeftButton);
    ASSERT_TRUE(dialog->search() && dialog->search()->chosen);
    EXPECT_EQ(dialog->search()->chosen->name, "E 30/15/7");
    dialog->pickCore("EPC 25");
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("buildSummary"))
                    ->text()
                    .contains(QStringLiteral("2600 Gs")))
        << dialog->findChild<QLabel*>(QStringLiteral("buildSummary"))->text().toStdString();
    dialog->close();
}

// "Export MAS…" writes the build shown into the file picked; a cancelled pick writes nothing.
TEST_F(BuildWindow, ExportMasWritesTheBuildShown) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString chosen;
    std::vector<QString> errors;
    setDesignDesktop(DesignDesktop{
        [&chosen](QWidget*, const QString&, const QString&) { return chosen; },
        [](QWidget*, const QString&, const QString&) { return QString(); },
        [&errors](QWidget*, const QString&, const QString& message) { errors.push_back(message); },
    });
    CalculatorForm* ssr = designCharger();
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("smallestCore")), Qt::LeftButton);
    ASSERT_NE(dialog->sheet(), nullptr);
    auto* exportButton = dialog->findChild<QPushButton*>(QStringLiteral("exportMas"));
    ASSERT_NE(exportButton, nullptr);
    EXPECT_EQ(exportButton->text(), QStringLiteral("导出 MAS…"));
    QTest::mouseClick(exportButton, Qt::LeftButton); // cancelled
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    chosen = dir.filePath(QStringLiteral("charger"));
    QTest::mouseClick(exportButton, Qt::LeftButton);
    std::ifstream in(QFile::encodeName(chosen + QStringLiteral(".json")).toStdString());
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(),
              masDocument(*dialog->sheet(), BuildSettings{}, ssr->decimalSymbol()).dump(2) + '\n');
    const auto doc = nlohmann::json::parse(written.str());
    EXPECT_EQ(doc["magnetic"]["core"]["functionalDescription"]["shape"], dialog->core()->masName);
    EXPECT_TRUE(errors.empty());

    // A build whose windings do not fit its bobbin describes no transformer: refused, nothing written.
    dialog->pickCore("EPC 10");
    ASSERT_NE(dialog->sheet(), nullptr);
    ASSERT_FALSE(dialog->sheet()->fit.fits);
    chosen = dir.filePath(QStringLiteral("small.json"));
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(chosen));
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("EPC 10"))) << errors[0].toStdString();
    setDesignDesktop(DesignDesktop::system());
    dialog->close();
}

TEST_F(BuildWindow, FilterNarrowsThePickerAndTheBuildFollowsThePick) {
    CalculatorForm* psr = open("psr");
    BuildDialog* dialog = openDialog(psr);
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("coreList"));
    // The filter is typed in lower case while the names are in capitals, so matching has to ignore
    // case.
    typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("coreFilter")), QStringLiteral("etd"));
    // Without this an empty list would pass the loop below with nothing examined.
    ASSERT_GT(list->count(), 0);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_TRUE(list->item(i)->text().startsWith(QStringLiteral("ETD")));
    // Moves the selection from code instead of by a click: the build has to follow the change of
    // row, whatever caused it. The last ETD in the list is expected to be ETD 49.
    list->setCurrentRow(list->count() - 1);
    ASSERT_NE(dialog->sheet(), nullptr);
    // Checks that the sheet was built for the core now picked and is not left over from the core
    // the window opened on.
    EXPECT_EQ(dialog->sheet()->core, dialog->core());
    EXPECT_EQ(dialog->core()->name, "ETD 49");
    dialog->close();
}

TEST_F(BuildWindow, InputRangeTabShowsEachOperatingPointTheWorstAndTheGap) {
    CalculatorForm* ssr = designCharger();
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    dialog->pickCore("E 20/10/6");
    const BuildSheet* sheet = dialog->sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->operatingPoints.size(), 2u);
    // Both the worst point and the gap are optional in a sheet, and a gap that is present can
    // still be one that was not found; all three are settled here because the labels below are
    // compared with their contents.
    ASSERT_TRUE(sheet->worst && sheet->gap && sheet->gap->found);

    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("buildTabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("输入范围")); // the window opens in Chinese
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("inputRangeTable"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("low line"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("high line"));
    // Repeats the table's own formatting, four significant digits in the page's decimal symbol, so
    // that text can be compared with text: 12.3456 is expected as 12.35.
    const auto shown = [&](double v) { return qs(writeNumber(significant(v, 4), ssr->decimalSymbol())); };
    // Copies: the next build replaces the sheet.
    const OperatingPoint low = sheet->operatingPoints[0];
    const OperatingPoint high = sheet->operatingPoints[1];
    EXPECT_EQ(rangeRow(*table, QStringLiteral("bus V")), QStringList({shown(low.bus), shown(high.bus)}));
    EXPECT_EQ(rangeRow(*table, QStringLiteral("peak A")), QStringList({shown(low.Ipk), shown(high.Ipk)}));
    ASSERT_TRUE(low.losses && high.losses);
    EXPECT_EQ(rangeRow(*table, QStringLiteral("hot spot °C")),
              QStringList({shown(low.losses->hotSpot), shown(high.losses->hotSpot)}));
    const auto mode = [](const OperatingPoint& p) {
        return p.continuous ? QStringLiteral("continuous") : QStringLiteral("discontinuous");
    };
    EXPECT_EQ(rangeRow(*table, QStringLiteral("mode")), QStringList({mode(low), mode(high)}));
    // Ties the order of the points to their meaning: index 0 has the lower bus voltage and index 1
    // the higher, as the column headers say.
    EXPECT_LT(low.bus, high.bus);

    const QString worst = dialog->findChild<QLabel*>(QStringLiteral("inputRangeWorst"))->text();
    // The worst point is stored as an index into the operating points, so its name is looked up
    // there.
    EXPECT_TRUE(worst.contains(qs(sheet->operatingPoints[*sheet->worst].name))) << worst.toStdString();
    const QString gap = dialog->findChild<QLabel*>(QStringLiteral("inputRangeGap"))->text();
    EXPECT_TRUE(
        gap.contains(QStringLiteral("the core needs ") + shown(sheet->gap->length) + QStringLiteral(" mm")))
        << gap.toStdString();

    // The bulk capacitance typed into the settings is read: a smaller one lets the low-line bus
    // sag further, and the high line, at the mains peak, stays.
    auto* cin = dialog->findChild<QLineEdit*>(QStringLiteral("parameter_Cin"));
    ASSERT_NE(cin, nullptr);
    typeInto(cin, QStringLiteral("20"));
    // Return makes the line edit report that editing has finished, which is when the typed value
    // is taken and the transformer built again. The earlier sheet pointer must not be used from
    // here on.
    QTest::keyClick(cin, Qt::Key_Return);
    ASSERT_NE(dialog->sheet(), nullptr);
    ASSERT_EQ(dialog->sheet()->operatingPoints.size(), 2u);
    EXPECT_LT(dialog->sheet()->operatingPoints[0].bus, low.bus);
    // Only the low-line cell is compared with the new sheet; the high-line cell is compared with
    // the copy taken before the edit, which is how the test shows that it did not move.
    EXPECT_EQ(rangeRow(*table, QStringLiteral("bus V")),
              QStringList({shown(dialog->sheet()->operatingPoints[0].bus), shown(high.bus)}));
    dialog->close();
}

TEST_F(BuildWindow, InputRangeSaysWhenNoGapReachesTheInductance) {
    // The page's verified parts with far more inductance than its primary turns give on the core,
    // even ungapped.
    CalculatorForm* ssr = designCharger();
    // Raises the inductance after the design and then presses the button that runs the verify
    // chain, looked up by its chain because the button's name belongs to the page's layout.
    typeInto(ssr->field("zLp"), QStringLiteral("50"));
    QTest::mouseClick(ssr->button(ssr->layout().buttonFor("verify")->name), Qt::LeftButton);
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    // Makes the build take the page's parts as they stand. Designing again on a copy would choose
    // turns to suit the core, and the mismatch this test needs could disappear.
    dialog->setDesignOnCopy(false);
    dialog->pickCore("E 20/10/6");
    ASSERT_NE(dialog->sheet(), nullptr);
    // The gap has to be present and yet not found: the calculation was made and had no solution,
    // which differs from a sheet where no gap was worked out at all.
    ASSERT_TRUE(dialog->sheet()->gap);
    EXPECT_FALSE(dialog->sheet()->gap->found);
    const QString gap = dialog->findChild<QLabel*>(QStringLiteral("inputRangeGap"))->text();
    EXPECT_TRUE(gap.contains(QStringLiteral("no gap reaches the inductance"))) << gap.toStdString();
    dialog->close();
}

TEST_F(BuildWindow, EachSettingIsLabelledInWordsWithItsUnitAndNamedInItsTooltip) {
    CalculatorForm* ssr = designCharger();
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    // Runs over the parameter table itself, so a parameter added there is held to the same rules
    // without a change here: an edit named after it, a label in the form layout and a tooltip.
    for (const BuildParameter& p : buildParameters()) {
        SCOPED_TRACE(std::string(p.name));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("parameter_") + qs(p.name));
        ASSERT_NE(edit, nullptr);
        // The label is reached through the layout, so each edit has to sit directly in a widget
        // laid out as a form; in another kind of layout the pairing of label and field could not
        // be looked up.
        auto* form = qobject_cast<QFormLayout*>(edit->parentWidget()->layout());
        ASSERT_NE(form, nullptr);
        auto* label = qobject_cast<QLabel*>(form->labelForField(edit));
        ASSERT_NE(label, nullptr);
        // The window is in Chinese, so a missing English label would not show on screen; it is
        // checked in the table instead.
        EXPECT_FALSE(p.label.english.empty());
        EXPECT_TRUE(label->text().startsWith(qs(p.label.chinese))) << label->text().toStdString();
        EXPECT_TRUE(label->text().contains(qs(p.unit))) << label->text().toStdString();
        EXPECT_TRUE(edit->toolTip().startsWith(qs(p.name) + QStringLiteral(" (") + qs(p.option)))
            << edit->toolTip().toStdString();
    }
}

TEST_F(BuildWindow, OpensOnThePagesOwnCoreOrElseOnTheSmallestThatFits) {
    CalculatorForm* ssr = designCharger();
    // The charger's page Ae is no catalogue core's: the dialog opens on the smallest that passes.
    BuildDialog* searched = openDialog(ssr);
    ASSERT_NE(searched, nullptr);
    ASSERT_NE(searched->core(), nullptr);
    // Pins the outcome of the search for this charger with default settings. A change to the
    // catalogue, the defaults or the fitting rules can move it to another core.
    EXPECT_EQ(searched->core()->name, "EPC 25");
    // Deleting the window takes it out of the form's children, so the lookup by name in openDialog
    // cannot return the old one.
    delete searched; // the next opening makes a new window
    // Ae typed as ETD 34's: the dialog opens on it.
    typeInto(ssr->field("Ae"), QStringLiteral("97.1"));
    BuildDialog* own = openDialog(ssr);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->core(), nullptr);
    EXPECT_EQ(own->core()->name, "ETD 34");
}

// The window keeps nothing of its own: the build it shows, whether it designs on a copy and the
// core search are the design session's, and the session's build choice built as the command line
// builds it gives the same transformer. The window takes its build with it when it goes.
TEST_F(BuildWindow, TheBuildShownIsTheSessionsAndTheCommandLineBuildsTheSame) {
    CalculatorForm* ssr = designCharger();
    ssr->session().press("choose");
    ssr->session().press("verify");
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    const ShownBuild& shown = ssr->session().shownBuild();
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("smallestCore")), Qt::LeftButton);
    EXPECT_EQ(shown.search.get(), dialog->search());
    ASSERT_NE(dialog->search(), nullptr);
    dialog->findChild<QCheckBox*>(QStringLiteral("designOnCopy"))->setChecked(false);
    EXPECT_FALSE(shown.onCopy);
    ASSERT_TRUE(shown.sheet);
    EXPECT_EQ(dialog->sheet(), &*shown.sheet);

    DesignSession cli(ssr->page(), ssr->decimalSymbol(), *ssr);
    cli.buildChoice() = ssr->session().buildChoice();
    cli.checkOptions() = ssr->checkOptions();
    const CoreShape* core = findCore(programBuildCatalogues().cores, cli.buildChoice().core);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->name, dialog->core()->name);
    EXPECT_EQ(cli.build(*core, programBuildCatalogues().wires), nullptr);
    const BuildSettings settings = cli.buildSettings();
    EXPECT_EQ(masDocument(*cli.sheet(), settings, ssr->decimalSymbol()).dump(2),
              masDocument(*shown.sheet, settings, ssr->decimalSymbol()).dump(2));
    ASSERT_EQ(cli.sheet()->checks.size(), shown.sheet->checks.size());
    for (std::size_t k = 0; k < cli.sheet()->checks.size(); ++k)
        EXPECT_EQ(cli.sheet()->checks[k].message, shown.sheet->checks[k].message);

    delete dialog;
    EXPECT_FALSE(shown.sheet);
    EXPECT_EQ(shown.search, nullptr);
}

TEST_F(BuildWindow, ASettingIsReadByTheCommandLinesRuleAndARefusalSaysWhy) {
    CalculatorForm* ssr = designCharger();
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("settingsMessage"));
    ASSERT_NE(message, nullptr);
    struct Case {
        const char* name;
        const char* text;
        bool taken;
        const char* shown; // what the box holds afterwards
    };
    // The rows run in order on one dialog and build on each other: J starts at 5, so the refused 0
    // falls back to 5; 6 is then taken, and abc falls back to 6 instead of 5. Reordering them
    // changes the expected texts.
    const Case cases[] = {
        {"J", "0", false, "5"},      // the density must be above 0
        {"J", "6", true, "6"},       // taken, and kept as the value to fall back on
        {"J", "abc", false, "6"},    // no number: back to the last value taken
        {"Ta", "5000", false, "40"}, // above 200 °C
        {"Ta", "-10", true, "-10"},  // a cold ambient is a temperature like any other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.text);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("parameter_") + QString::fromUtf8(c.name));
        ASSERT_NE(edit, nullptr);
        // Setting the text and emitting the signal by hand reaches the reading rule directly,
        // without depending on keyboard focus.
        edit->setText(QString::fromUtf8(c.text));
        emit edit->editingFinished();
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        // Asks whether the label itself was hidden, which does not depend on whether the window or
        // tab around it is showing.
        EXPECT_EQ(message->isHidden(), c.taken) << message->text().toStdString();
        // Checked for accepted values too: a refusal left over from the previous row has to be
        // gone from the text, not merely out of sight.
        EXPECT_EQ(message->text().contains(QStringLiteral("不被接受")), !c.taken)
            << message->text().toStdString();
    }
}

TEST_F(BuildWindow, AdviceNamesTheWindowsOwnControls) {
    CalculatorForm* ssr = designCharger();
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    dialog->pickCore("EPC 10"); // not one turn fits across its margins
    auto* checks = dialog->findChild<QLabel*>(QStringLiteral("buildChecks"));
    ASSERT_NE(checks, nullptr);
    const QString text = checks->text();
    EXPECT_TRUE(text.contains(QStringLiteral("turns-across"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("--"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("“次级三层绝缘线，无挡墙”"))) << text.toStdString();
    // Its windings' layer counts say that they do not fit, and why; never a negative count.
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("windingTable"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 3);
    const QString labels[] = {QStringLiteral("初级"), QStringLiteral("次级"), QStringLiteral("辅助")};
    for (int row = 0; row < table->rowCount(); ++row) {
        EXPECT_EQ(table->verticalHeaderItem(row)->text(), labels[row]);
        for (int col = 5; col <= 7; ++col) {
            const QTableWidgetItem* item = table->item(row, col);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text(), QStringLiteral("绕不下")) << row << " " << col;
            EXPECT_TRUE(item->toolTip().startsWith(QStringLiteral("not one turn fits across")))
                << item->toolTip().toStdString();
        }
    }
    auto* summary = dialog->findChild<QLabel*>(QStringLiteral("buildSummary"));
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->text().contains(QStringLiteral("宽度 绕不下，共 4.3 mm，高度 绕不下，共 1.2 mm")))
        << summary->text().toStdString();
    // Margins that take the whole breadth stop the build; the stop is said in words.
    dialog->pickCore("RM 6");
    EXPECT_TRUE(summary->text().contains(
        QStringLiteral("计算停止：The build could not compute the layers of the primary: division by zero")))
        << summary->text().toStdString();
    EXPECT_FALSE(summary->text().contains(QStringLiteral("layP"))) << summary->text().toStdString();
}

TEST_F(BuildWindow, ThePspArrangementLowersTheLeakageShownInItsTab) {
    CalculatorForm* ssr = designCharger();
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    dialog->pickCore("EPC 25");
    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("buildTabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("漏感与钳位"));
    auto* shown = dialog->findChild<QLabel*>(QStringLiteral("leakageAndClamp"));
    ASSERT_NE(shown, nullptr);
    auto* arrangement = dialog->findChild<QComboBox*>(QStringLiteral("arrangement"));
    ASSERT_NE(arrangement, nullptr);
    double leakage[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        arrangement->setCurrentIndex(k);
        const BuildSheet* sheet = dialog->sheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->leakage && sheet->clamp);
        EXPECT_EQ(sheet->arrangement, k == 0 ? Arrangement::ps : Arrangement::psp);
        EXPECT_EQ(sheet->primarySections.size(), k == 0 ? 0u : 2u);
        leakage[k] = sheet->leakage->inductance;
        // The tab shows the figures at four significant digits.
        const QString text = shown->text();
        EXPECT_TRUE(
            text.contains(QStringLiteral("漏感 Llk ") +
                          QString::fromStdString(writeNumber(significant(leakage[k], 4), DecimalSymbol()))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("漏极峰值 Vdspk "))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("初级内段")), k == 1) << text.toStdString();
        // The windings table keeps a row a winding: the sections stand in this tab.
        const auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("windingTable"));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_EQ(table->verticalHeaderItem(1)->text(), QStringLiteral("次级"));
        EXPECT_EQ(table->item(0, 0)->text(),
                  QString::fromStdString(writeNumber(sheet->windings[0].turns, DecimalSymbol())));
    }
    EXPECT_LT(leakage[1], leakage[0]);
}

// The part of a report from its build section to the next section.
std::string buildSectionOf(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const std::string html = f.readAll().toStdString();
    const std::size_t from = html.find("<h2>Transformer build");
    EXPECT_NE(from, std::string::npos) << path.toStdString();
    if (from == std::string::npos)
        return {};
    // The search for the next heading starts one character on, so that it does not find its own.
    // If this is the last section, the search finds nothing and the length becomes huge; substr
    // cuts it at the end of the text, which gives the rest of the report.
    return html.substr(from, html.find("<h2", from + 1) - from);
}

TEST_F(BuildWindow, TheWholeDesignIsSavedOpenedAndReportedAsTheCommandLineBuildsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("charger.varnesk"));
    std::vector<QString> asked;
    int answer = QMessageBox::Discard;
    setDesignDesktop(DesignDesktop{
        [](QWidget*, const QString&, const QString&) { return QString(); },
        [](QWidget*, const QString&, const QString&) { return QString(); },
        [](QWidget*, const QString&, const QString& message) { ADD_FAILURE() << message.toStdString(); },
        [&](QWidget*, const QString& title, const QString& message) {
            asked.push_back(title + QStringLiteral(": ") + message);
            return answer;
        },
    });
    CalculatorForm* ssr = designCharger();
    ssr->session().press("choose");
    ssr->session().press("verify");
    CheckOptions checks;
    checks.set("vorHighest", 130);
    ssr->setCheckOptions(checks);
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    auto* arrangement = dialog->findChild<QComboBox*>(QStringLiteral("arrangement"));
    arrangement->setCurrentIndex(arrangement->findData(QStringLiteral("psp")));
    auto* density = dialog->findChild<QLineEdit*>(QStringLiteral("parameter_J"));
    density->setText(QStringLiteral("6"));
    emit density->editingFinished();
    ASSERT_NE(dialog->core(), nullptr);
    const std::string core = dialog->core()->name;
    EXPECT_EQ(ssr->session().buildChoice().core, core);
    EXPECT_EQ(ssr->session().buildChoice().settings.currentDensity, 6);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *"))) << window->windowTitle().toStdString();

    ASSERT_TRUE(saveDesignTo(*ssr, file));
    EXPECT_FALSE(ssr->isModified());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" – charger.varnesk")))
        << window->windowTitle().toStdString();

    // The window's report builds the design's transformer as the command line builds the file.
    const QString shown = dir.filePath(QStringLiteral("window.html"));
    setReportDesktop(
        ReportDesktop{[&](QWidget*, const QString&) { return shown; }, [](const QUrl&) { return true; },
                      [](QWidget*, const QString& message) { ADD_FAILURE() << message.toStdString(); }});
    ASSERT_TRUE(writeDesignReport(*ssr));
    setReportDesktop(ReportDesktop::system());
    const QString printed = dir.filePath(QStringLiteral("cli.html"));
    QProcess cli;
    cli.start(QStringLiteral(VARNESK_CLI), {QStringLiteral("ssr"), QStringLiteral("--open"), file,
                                            QStringLiteral("build"), QStringLiteral("--report"), printed});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const std::string section = buildSectionOf(shown);
    EXPECT_NE(section.find(core), std::string::npos);
    EXPECT_EQ(section, buildSectionOf(printed));

    // Changed, then opened again: asked first, and the file's design comes back whole.
    ssr->setCheckOptions(CheckOptions{});
    arrangement->setCurrentIndex(arrangement->findData(QStringLiteral("ps")));
    typeInto(ssr->field("Vo"), QStringLiteral("9"));
    ASSERT_TRUE(ssr->isModified());
    answer = QMessageBox::Cancel;
    EXPECT_FALSE(openDesignFrom(*window, file));
    EXPECT_EQ(ssr->field("Vo")->text(), QStringLiteral("9"));
    answer = QMessageBox::Discard;
    ASSERT_TRUE(openDesignFrom(*window, file));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(ssr->field("Vo")->text(), QStringLiteral("5"));
    EXPECT_EQ(ssr->checkOptions(), checks);
    EXPECT_EQ(arrangement->currentData().toString(), QStringLiteral("psp"));
    EXPECT_EQ(density->text(), QStringLiteral("6"));
    ASSERT_NE(dialog->core(), nullptr);
    EXPECT_EQ(dialog->core()->name, core);
    EXPECT_FALSE(ssr->isModified());
    EXPECT_FALSE(window->windowTitle().endsWith(QStringLiteral("*")));
    setDesignDesktop(DesignDesktop::system());
}

#if VARNESK_WITH_SIMULATION
// The "Simulation" tab: Simulate runs the build in the circuit simulator and shows both points side
// by side with their waveforms; a new build clears it.
TEST_F(BuildWindow, SimulateShowsBothPointsBesideTheCalculation) {
    CalculatorForm* ssr = designCharger();
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    dialog->pickCore("EPC 25");
    EXPECT_EQ(dialog->findChild<QTabWidget*>(QStringLiteral("buildTabs"))->tabText(3),
              QStringLiteral("仿真"));
    auto* panel = dialog->findChild<SimulationPanel*>(QStringLiteral("simulationPanel"));
    auto* simulate = dialog->findChild<QPushButton*>(QStringLiteral("simulate"));
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("simulationTable"));
    ASSERT_TRUE(panel && simulate && table);
    ASSERT_TRUE(simulate->isEnabled());
    QSignalSpy finished(panel, &SimulationPanel::finished);
    QTest::mouseClick(simulate, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_TRUE(panel->outcome());
    ASSERT_FALSE(panel->outcome()->failure) << *panel->outcome()->failure;
    ASSERT_EQ(table->columnCount(), 6);
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), QStringLiteral("high line 仿真"));
    EXPECT_EQ(table->verticalHeaderItem(1)->text(), QStringLiteral("primary peak A"));
    const PointSimulation& high = panel->outcome()->points.at(1);
    // The simulated column, then the calculated: the build's own peak at high line.
    const auto shown = [&](double value) {
        return qs(writeNumber(significant(value, 4), ssr->decimalSymbol()));
    };
    EXPECT_EQ(table->item(1, 3)->text(), shown(high.simulated.Ipk));
    EXPECT_EQ(table->item(1, 4)->text(), shown(dialog->sheet()->operatingPoints.at(1).Ipk));
    EXPECT_NEAR(high.simulated.Ipk, high.calculated.Ipk, 0.05 * high.calculated.Ipk);
    // A setting of the simulation, read by the command line's rule; a refused one says why.
    auto* esr = dialog->findChild<QLineEdit*>(QStringLiteral("simulation_ESR"));
    ASSERT_NE(esr, nullptr);
    typeInto(esr, QStringLiteral("-1"));
    QTest::mouseClick(simulate, Qt::LeftButton);
    EXPECT_FALSE(panel->outcome());
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("simulationMessage"))
                    ->text()
                    .contains(QStringLiteral("Ω")));
    typeInto(esr, QStringLiteral("0.2"));
    QTest::mouseClick(simulate, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_TRUE(panel->outcome() && !panel->outcome()->points.empty());
    EXPECT_DOUBLE_EQ(panel->outcome()->points[1].netlist.value("ESR"), 0.2);
    // The settings of a run are the design's: kept in its session, and shown when the box is empty.
    EXPECT_DOUBLE_EQ(ssr->session().buildChoice().settings.outputEsr, 0.2);

    dialog->rebuild();
    EXPECT_FALSE(panel->outcome());
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(esr->placeholderText(), QStringLiteral("0.2"));
}

// The run goes on a thread of its own: the window answers meanwhile and shows a progress line;
// Cancel halts it with a sentence; the next run finishes; one run at a time in the process; and
// closing or deleting the window during a run is safe.
TEST_F(BuildWindow, ASimulationRunsAsideAndCancels) {
    CalculatorForm* ssr = designCharger();
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    dialog->pickCore("EPC 25");
    dialog->findChild<QTabWidget*>(QStringLiteral("buildTabs"))->setCurrentIndex(3);
    auto* panel = dialog->findChild<SimulationPanel*>(QStringLiteral("simulationPanel"));
    auto* simulate = dialog->findChild<QPushButton*>(QStringLiteral("simulate"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelSimulation"));
    auto* progress = dialog->findChild<QLabel*>(QStringLiteral("simulationProgress"));
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("simulationMessage"));
    auto* capacitance = dialog->findChild<QLineEdit*>(QStringLiteral("simulation_Co"));
    ASSERT_TRUE(panel && simulate && cancel && progress && message && capacitance);
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(progress->isVisible());
    QSignalSpy finished(panel, &SimulationPanel::finished);

    // 100 000 µF: the most periods, seconds a point.
    typeInto(capacitance, QStringLiteral("100000"));
    QTest::mouseClick(simulate, Qt::LeftButton);
    EXPECT_TRUE(panel->running());
    EXPECT_FALSE(simulate->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(progress->text().contains(QStringLiteral("low line")) &&
                                 !progress->text().contains(QStringLiteral("已完成 0 %")),
                             10000);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(
        progress->text().startsWith(QStringLiteral("正在仿真 low line（第 1 个工作点，共 2 个）：已完成 ")))
        << progress->text().toStdString();
    // The window answers while the simulator runs: the core list takes a pick.
    dialog->pickCore("EPC 25");
    EXPECT_TRUE(panel->running());

    // Another page's build window waits its turn.
    CalculatorForm* psr = open("psr");
    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    BuildDialog* other = openDialog(psr);
    ASSERT_NE(other, nullptr);
    auto* otherSimulate = other->findChild<QPushButton*>(QStringLiteral("simulate"));
    ASSERT_TRUE(otherSimulate->isEnabled());
    QTest::mouseClick(otherSimulate, Qt::LeftButton);
    EXPECT_FALSE(other->findChild<SimulationPanel*>(QStringLiteral("simulationPanel"))->running());
    EXPECT_TRUE(other->findChild<QLabel*>(QStringLiteral("simulationMessage"))
                    ->text()
                    .startsWith(QStringLiteral("另一个绕制窗口正在仿真")));
    other->close();

    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(panel->running());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(simulate->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    ASSERT_TRUE(panel->outcome() && panel->outcome()->failure);
    EXPECT_TRUE(
        message->text().startsWith(QStringLiteral("未仿真：the simulation of low line was cancelled at ")))
        << message->text().toStdString();

    // Again with the capacitor of the rule: the run finishes.
    typeInto(capacitance, QStringLiteral("0"));
    QTest::mouseClick(simulate, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_TRUE(panel->outcome());
    EXPECT_FALSE(panel->outcome()->failure) << *panel->outcome()->failure;
    EXPECT_EQ(panel->outcome()->points.size(), 2U);

    // Closing the window cancels a run; deleting it waits for the run's end.
    typeInto(capacitance, QStringLiteral("100000"));
    QTest::mouseClick(simulate, Qt::LeftButton);
    dialog->close();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(panel->outcome() && panel->outcome()->failure);
    dialog->show();
    QTest::mouseClick(simulate, Qt::LeftButton);
    ASSERT_TRUE(panel->running());
    delete dialog;
    // The simulator is free for the next window.
    BuildDialog* again = openDialog(ssr);
    ASSERT_NE(again, nullptr);
    again->pickCore("EPC 25");
    auto* next = again->findChild<SimulationPanel*>(QStringLiteral("simulationPanel"));
    typeInto(again->findChild<QLineEdit*>(QStringLiteral("simulation_Co")), QStringLiteral("0"));
    QSignalSpy nextFinished(next, &SimulationPanel::finished);
    QTest::mouseClick(again->findChild<QPushButton*>(QStringLiteral("simulate")), Qt::LeftButton);
    ASSERT_TRUE(nextFinished.wait(30000));
    EXPECT_TRUE(next->outcome() && !next->outcome()->failure);
    // The main window goes during a run: its build windows wait for the run's end.
    typeInto(again->findChild<QLineEdit*>(QStringLiteral("simulation_Co")), QStringLiteral("100000"));
    QTest::mouseClick(again->findChild<QPushButton*>(QStringLiteral("simulate")), Qt::LeftButton);
    ASSERT_TRUE(next->running());
    window.reset();
}

// What a simulation gave is the design session's, in figures: the same as the tab shows, and gone
// with a new build.
TEST_F(BuildWindow, ASimulationsFiguresAreTheSessions) {
    CalculatorForm* ssr = designCharger();
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    dialog->pickCore("EPC 25");
    auto* panel = dialog->findChild<SimulationPanel*>(QStringLiteral("simulationPanel"));
    QSignalSpy finished(panel, &SimulationPanel::finished);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("simulate")), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_TRUE(panel->outcome() && !panel->outcome()->failure);
    const std::optional<SimulationRecord>& kept = ssr->session().shownBuild().simulated;
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->failure);
    const std::vector<PointSimulation>& points = panel->outcome()->points;
    ASSERT_EQ(kept->points.size(), points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::vector<SimulationRow> rows = simulationRows(points[k].simulated, points[k].calculated);
        EXPECT_EQ(kept->points[k].point, points[k].netlist.point);
        ASSERT_EQ(kept->points[k].figures.size(), rows.size());
        const SimulatedFigure& ipk = kept->points[k].figures.front();
        EXPECT_EQ(ipk.key, "Ipk");
        EXPECT_EQ(ipk.simulated, points[k].simulated.Ipk);
        EXPECT_EQ(ipk.calculated, points[k].calculated.Ipk);
    }
    dialog->pickCore("ETD 34");
    EXPECT_FALSE(ssr->session().shownBuild().simulated);
}
#endif

// The insulation tab: the charger's coordination row by row, a setting typed reaching the build,
// and a refused one giving way to the last accepted with the reason shown.
TEST_F(BuildWindow, InsulationTabShowsTheCoordinationAndTakesItsSettings) {
    CalculatorForm* ssr = designCharger();
    BuildDialog* dialog = openDialog(ssr);
    ASSERT_NE(dialog, nullptr);
    dialog->pickCore("EPC 25");
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("insulationTable"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 7);
    EXPECT_EQ(table->verticalHeaderItem(6)->text(), QStringLiteral("结论"));
    EXPECT_EQ(table->item(6, 0)->text(), QStringLiteral("passes"));
    EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("3 mm"));
    // Figures to four significant digits, as the dialog's others.
    const double peak = dialog->sheet()->insulationCoordination->workingPeak.value;
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("peak ") +
                                             qs(writeNumber(significant(peak, 4), ssr->decimalSymbol())) +
                                             QStringLiteral(" V, RMS 240 V"));
    EXPECT_EQ(table->item(2, 1)->text(), QStringLiteral("6 mm"));
    EXPECT_TRUE(table->item(1, 0)->toolTip().contains(QStringLiteral("Table 12"))); // the basis

    auto* altitude = dialog->findChild<QLineEdit*>(QStringLiteral("insulation_altitude"));
    ASSERT_NE(altitude, nullptr);
    typeInto(altitude, QStringLiteral("4000"));
    QTest::keyClick(altitude, Qt::Key_Return);
    ASSERT_TRUE(dialog->sheet() && dialog->sheet()->insulationCoordination);
    EXPECT_NEAR(dialog->sheet()->insulationCoordination->clearanceRequired.value, 3 * 1.29, 1e-12);
    EXPECT_EQ(ssr->session().buildChoice().settings.insulationStandard.altitude, 4000);

    auto* message = dialog->findChild<QLabel*>(QStringLiteral("insulationMessage"));
    auto* pollution = dialog->findChild<QLineEdit*>(QStringLiteral("insulation_pollutionDegree"));
    ASSERT_NE(pollution, nullptr);
    typeInto(pollution, QStringLiteral("3"));
    QTest::keyClick(pollution, Qt::Key_Return);
    EXPECT_EQ(pollution->text(), QStringLiteral("2"));
    EXPECT_FALSE(message->isHidden());
    EXPECT_TRUE(message->text().contains(QStringLiteral("pollution degree 3 is not held yet")))
        << message->text().toStdString();
    EXPECT_EQ(dialog->sheet()->insulationCoordination->settings.pollutionDegree, 2);
    dialog->close();
}

} // namespace
} // namespace varnesk::test
