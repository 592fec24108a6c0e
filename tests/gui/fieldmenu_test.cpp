// The context menu of the number fields: the platform's entries, then "Explain" and "Design
// report…" and the page's entries, driven with QTest; the file dialog
// and the browser replaced through the desktop seam.

#include "catalogue/table.h"
#include "checkparametersdialog.h"
#include "fieldmenu.h"
#include "guitest.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

namespace varnesk::test {
namespace {

// The page's own entries below "Design report…", separators as "-".
const char* const pageEntries[] = {"-",         "复制全部结果",     "-",       "保存设计…", "打开设计…", "-",
                                   "检查结果…", "选取可制作的元件", "撤销选取"};

// Turns a menu into a list that can be compared in one step, order and separators included.
std::vector<QString> entries(QMenu* menu) {
    std::vector<QString> texts;
    for (QAction* a : menu->actions())
        texts.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

QWidget* topLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Replaces the report's file dialog, browser and error box with functions that record their calls
// in this fixture. A test sets the path that the "dialog" returns before it triggers an entry,
// then reads what was suggested, opened or reported.
class FieldMenu : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The functions hold a pointer to this fixture, so TearDown must put the system's own back
        // before the fixture is gone.
        setReportDesktop(ReportDesktop{
            [this](QWidget*, const QString& suggested) {
                suggestions.push_back(suggested);
                return chosen;
            },
            [this](const QUrl& url) {
                opened.push_back(url);
                // Reports the page as opened, so the code under test takes the successful path
                // while no browser starts.
                return true;
            },
            [this](QWidget*, const QString& message) { errors.push_back(message); },
        });
    }
    void TearDown() override {
        setReportDesktop(ReportDesktop::system());
        // Restored after each test, though only the catalogue test replaces it, so a test that
        // ends early leaves nothing behind.
        setCatalogueDesktop(CatalogueDesktop::system());
        // A failed assertion can leave a panel or a menu open; closing them here keeps the next
        // test's search by name from finding them.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("explainPanel") ||
                w->objectName() == QStringLiteral("fieldMenu"))
                w->close();
    }

    // Runs an entry of the field's menu as a click on it does.
    void trigger(CalculatorForm* form, std::string_view field, const QString& entry) {
        // The field must exist on the page, because the result of the lookup is dereferenced at
        // once. The menu lives only until this function returns.
        std::unique_ptr<QMenu> menu(fieldContextMenu(*form, *form->page().find(field)));
        for (QAction* a : menu->actions())
            if (a->text() == entry) {
                a->trigger();
                return;
            }
        // Reached only when no entry has the text, so a renamed entry fails the test by name
        // instead of doing nothing.
        ADD_FAILURE() << "no entry " << entry.toStdString() << " on " << field;
    }

    QString explain(CalculatorForm* form, std::string_view field) {
        trigger(form, field, QStringLiteral("Explain"));
        QWidget* panel = topLevel(QStringLiteral("explainPanel"));
        if (!panel)
            return QStringLiteral("(no panel)");
        const QString text = panel->findChild<QLabel*>(QStringLiteral("explainText"))->text();
        // The text is copied before the panel closes, and the panel is closed so that the next
        // call cannot read this one by mistake.
        panel->close();
        return text;
    }

    static QString read(const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as an empty text, which then fails the checks for
        // expected content.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    // The path that the replaced file dialogs return; empty stands for a cancelled dialog.
    QString chosen;
    std::vector<QString> suggestions;
    std::vector<QUrl> opened;
    std::vector<QString> errors;
};

TEST_F(FieldMenu, ThePlatformsEntriesThenExplainOnResultsDesignReportAndThePagesEntriesOnAll) {
    for (std::string_view key : {"psr", "ssr"}) {
        CalculatorForm* form = open(key);
        for (std::size_t i = 0; i < form->page().fields.size(); ++i) {
            const auto id = static_cast<FieldId>(i);
            SCOPED_TRACE(std::string(key) + " " + std::string(form->page().field(id).name));
            // The platform's part is taken from a real standard menu of the same field and not
            // written out, since it depends on platform and field.
            std::unique_ptr<QMenu> standard(form->field(id)->createStandardContextMenu());
            std::vector<QString> expected = entries(standard.get());
            expected.push_back(QStringLiteral("-"));
            // Only fields that are not inputs have a formula to show, so an input's menu goes
            // straight from the separator to the catalogue entry.
            if (form->page().field(id).kind != FieldKind::input)
                expected.push_back(QStringLiteral("Explain"));
            expected.push_back(QStringLiteral("载入元件库…"));
            expected.push_back(QStringLiteral("检查参数…"));
            expected.push_back(QStringLiteral("Design report…"));
            expected.push_back(QStringLiteral("变压器绕制…"));
            for (const char* entry : pageEntries)
                expected.push_back(QString::fromUtf8(entry));
            std::unique_ptr<QMenu> menu(fieldContextMenu(*form, id));
            EXPECT_EQ(entries(menu.get()), expected);
        }
    }
}

TEST_F(FieldMenu, LoadCatalogueAddsAGoodFileAndShowsWhyABadOneLoadsNothing) {
    setCatalogueDesktop(CatalogueDesktop{
        [this](QWidget*) { return chosen; },
        [this](QWidget*, const QString& message) { errors.push_back(message); },
    });
    // Writes a file into the temporary directory and returns its path. The QFile closes when the
    // function returns, so the content is on disk before the program reads it.
    const auto writeFile = [this](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray header = "wire,insulation,d [mm],od [mm],basis\n";
    CalculatorForm* psr = open("psr");

    chosen = writeFile(QStringLiteral("bad.csv"), header + "window wire A,grade1,0.5,0.55,IEC\n"
                                                           "window wire B,grade1,0.5,0.55\n");
    trigger(psr, "Vo", QStringLiteral("载入元件库…"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], chosen + QStringLiteral(": line 3: 4 cells where the header has 5"));
    // One bad row rejects the whole file: the good row before it is not in the catalogue either.
    EXPECT_EQ(programCatalogue().find("wire", "window wire A"), nullptr);

    chosen = writeFile(QStringLiteral("good.csv"), header + "window wire A,grade1,0.5,0.55,IEC\n");
    trigger(psr, "Vo", QStringLiteral("载入元件库…"));
    // Still the one error of the bad file, so the good file loaded silently.
    EXPECT_EQ(errors.size(), 1u);
    ASSERT_NE(programCatalogue().find("wire", "window wire A"), nullptr);

    chosen.clear(); // cancelled
    // Cancelling returns false, as nothing was loaded, but shows no message.
    EXPECT_FALSE(loadCatalogue(*psr));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(FieldMenu, ARightClickOpensTheMenu) {
    CalculatorForm* form = open("psr");
    QLineEdit* edit = form->field("Ipeak");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    // The event is delivered before sendEvent returns, and the menu must not block, or the lines
    // below would run only after it had closed.
    QApplication::sendEvent(edit, &event);
    QWidget* menu = topLevel(QStringLiteral("fieldMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(static_cast<QMenu*>(menu)).back(), QStringLiteral("撤销选取"));
    menu->close();
}

TEST_F(FieldMenu, ExplainShowsTheFormulaTheShownOperandsTheirValueAndTheChecks) {
    CalculatorForm* psr = open("psr");
    // Kept to show that explaining only reads the page and changes no field.
    const std::vector<std::string> before = textsOf(*psr);
    QString text = explain(psr, "Ipeak");
    // Before the first calculation n shows 0, so the formula is written out with its operands but
    // ends in a division by zero.
    EXPECT_TRUE(text.contains(QStringLiteral("Ipeak = 2 × Io × Kt / n / C\n    = 2 × 0.45 × 2 / 0 / 0.9\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cannot be computed now: division by zero")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("The field shows 0 A, not computed since the start or the last clear.")));
    EXPECT_EQ(textsOf(*psr), before);

    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    text = explain(psr, "Ipeak");
    // The click has filled in n, and the same formula now works out: 2 × 0.45 × 2 = 1.8, divided
    // by 3.19548872180451 and by 0.9, gives 0.6258…, which agrees with the field.
    EXPECT_TRUE(text.contains(QStringLiteral("    = 2 × 0.45 × 2 / 3.19548872180451 / 0.9\n"
                                             "    = 0.625882352941177 A\n"
                                             "The field shows 0.625882352941177 A.\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("No check fires on Ipeak now.")));

    // The operands as the page shows them now, beside the field's own text.
    typeInto(psr->field("Io"), QStringLiteral("0.9"));
    text = explain(psr, "Ipeak");
    EXPECT_TRUE(
        text.contains(QStringLiteral("    = 1.25176470588235 A\nThe field shows 0.625882352941177 A.")))
        << text.toStdString();
    // Text that looks like markup must appear letter by letter in the message and not be rendered
    // as bold.
    typeInto(psr->field("Io"), QStringLiteral("<b>x</b>"));
    EXPECT_TRUE(
        explain(psr, "Ipeak")
            .contains(QStringLiteral("the text '<b>x</b>' of Io is not a valid floating point value")));

    // A pasted text of a megabyte is shortened, as in the tooltip of a stopped chain.
    psr->field("Io")->setText(QString(1 << 20, QLatin1Char('7')) + QStringLiteral("x"));
    text = explain(psr, "Ipeak");
    // The limit covers the whole explanation, not just the quoted text. Digits on both sides of
    // the ellipsis show that the cut is made in the middle.
    EXPECT_LT(text.size(), 2000) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("77…77")));

    CalculatorForm* ssr = open("ssr");
    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    text = explain(ssr, "Bmocp");
    EXPECT_TRUE(
        text.contains(QStringLiteral("Checks on Bmocp now:\nwarning bmocp-saturation: the flux density at "
                                     "the over-current point Bmocp is 4140.00000000001 Gs")))
        << text.toStdString();
}

// The dialog of the check parameters, opened from any field's menu: what OK takes is what the
// checks compare with; a value its parameter does not take is named and keeps the dialog open.
TEST_F(FieldMenu, CheckParametersSetWhatTheChecksCompareWith) {
    CalculatorForm* psr = open("psr");
    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    // With the defaults the limit is 80 % of 650 V, which is 520 V, and the 458.296 V of Vmosds
    // stays below it. With a rating of 500 V the limit drops to 400 V and the check fires.
    EXPECT_TRUE(explain(psr, "Vmosds").contains(QStringLiteral("No check fires on Vmosds now.")));

    // Opens the dialog from the menu of Vo although the test looks at Vmosds, since the parameters
    // belong to the page and not to a field.
    const auto dialog = [&] {
        trigger(psr, "Vo", QStringLiteral("检查参数…"));
        return psr->findChild<CheckParametersDialog*>(QStringLiteral("checkParametersDialog"));
    };
    const auto press = [](CheckParametersDialog* d, QDialogButtonBox::StandardButton which) {
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
    };
    CheckParametersDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("检查参数"));
    EXPECT_EQ(d->edit("switchRating")->text(), QStringLiteral("650"));
    EXPECT_EQ(d->edit("boundaryBand")->text(), QStringLiteral("0.005"));
    typeInto(d->edit("switchRating"), QStringLiteral("500"));
    press(d, QDialogButtonBox::Ok);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(psr->checkOptions().value("switchRating"), 500);
    EXPECT_TRUE(
        explain(psr, "Vmosds")
            .contains(QStringLiteral("warning vmosds-rating: Vmosds, the switch's reverse-voltage plateau, "
                                     "is 458.296 V, above 80 % of the switch's 500 V rating")));

    // Carries out deletions that are still waiting. Otherwise the search by name could find the
    // dialog just closed instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d = dialog();
    ASSERT_NE(d, nullptr);
    // A new dialog starts from the values taken before, not from the defaults.
    EXPECT_EQ(d->edit("switchRating")->text(), QStringLiteral("500"));
    // 120 is above the share's upper limit of 100, so OK names the parameter and its range and the
    // dialog stays open.
    typeInto(d->edit("switchShare"), QStringLiteral("120"));
    press(d, QDialogButtonBox::Ok);
    EXPECT_TRUE(d->isVisible());
    auto* problem = d->findChild<QLabel*>(QStringLiteral("checkParametersProblem"));
    EXPECT_EQ(problem->text(),
              QStringLiteral("电压平台可占开关管额定耐压的比例：请输入大于 0 且不大于 100 的数"));
    // Restoring fills the edit boxes with the defaults but takes nothing yet; that is why the
    // rating is still 500 after Cancel.
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("restoreDefaults")), Qt::LeftButton);
    EXPECT_EQ(d->edit("switchRating")->text(), QStringLiteral("650"));
    EXPECT_EQ(d->edit("switchShare")->text(), QStringLiteral("80"));
    press(d, QDialogButtonBox::Cancel);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(psr->checkOptions().value("switchRating"), 500); // cancelled: nothing taken
}

TEST_F(FieldMenu, DesignReportWritesThePageAsItStandsAndOpensIt) {
    CalculatorForm* ssr = open("ssr");
    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    QTest::mouseClick(ssr->button("count3"), Qt::LeftButton);
    // This text does two jobs: it is not a number, so the explained chain stops where it needs
    // Vcc, and it is markup that the report must escape.
    typeInto(ssr->field("Vcc"), QStringLiteral("<script>alert(1)</script>"));
    const std::vector<std::string> before = textsOf(*ssr);
    // The space in the name shows that the path reaches the browser as a proper file URL.
    chosen = dir.filePath(QStringLiteral("ssr report.html"));
    trigger(ssr, "Vo", QStringLiteral("Design report…"));
    EXPECT_EQ(suggestions, std::vector<QString>{QStringLiteral("varnesk-ssr-report.html")});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(chosen));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(textsOf(*ssr), before);
    const QString html = read(chosen);
    EXPECT_EQ(html.count(QStringLiteral("<svg ")), 3);
    EXPECT_TRUE(html.contains(QStringLiteral("bmocp-saturation")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    // The report holds no script element at all, neither from the field nor of its own.
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));
    // The design chain was explained from the texts shown, and stops where Vcc no longer reads.
    EXPECT_TRUE(html.contains(QStringLiteral("<li class=\"stop\">design stopped at Nf: ")));
    // What the design computed before still holds: Bmocp's bar shows, amber as its check says.
    const QString flux =
        html.section(QStringLiteral("id=\"plot-flux\""), 1).section(QStringLiteral("</svg>"), 0, 0);
    EXPECT_TRUE(flux.contains(QStringLiteral("text-anchor=\"middle\">Bmocp</text>")));
    EXPECT_EQ(flux.count(QStringLiteral("class=\"bar warning\"")), 1);
}

TEST_F(FieldMenu, DesignReportCancelledOrUnwritable) {
    CalculatorForm* psr = open("psr");
    chosen.clear();
    trigger(psr, "Vo", QStringLiteral("Design report…"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(errors.empty());
    // Nothing else writes to this directory in the test, so an empty listing proves that a
    // cancelled report leaves no file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);

    // The parent directory does not exist and is not created, so writing fails. The user then gets
    // one error with the path and the system's reason, and no browser is opened.
    chosen = dir.filePath(QStringLiteral("missing/r.html"));
    trigger(psr, "Ipeak", QStringLiteral("Design report…"));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(
        errors[0].contains(QStringLiteral("cannot write '") + chosen + QStringLiteral("': No such file")))
        << errors[0].toStdString();
}

} // namespace
} // namespace varnesk::test
