// Choosing buildable parts in the window: the same texts as varnesk-cli PAGE design choose, a
// stop worded as the command line words it, and one undo that writes every replaced text back.

#include "guitest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>

namespace varnesk::test {
namespace {

struct CliRun {
    QJsonObject fields;
    QString errors;
};

CliRun runCli(const QStringList& arguments) {
    QProcess cli;
    cli.start(QStringLiteral(VARNESK_CLI), arguments);
    EXPECT_TRUE(cli.waitForFinished(30000));
    CliRun run;
    run.errors = QString::fromUtf8(cli.readAllStandardError());
    const QJsonDocument json = QJsonDocument::fromJson(cli.readAllStandardOutput());
    run.fields = json.object().value(QStringLiteral("fields")).toObject();
    return run;
}

class Choose : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
  protected:
    CalculatorForm* form() { return open(GetParam()); }
    QString page() const { return QString::fromLatin1(GetParam()); }
};

TEST_P(Choose, FillsThePartsAsTheCommandLineAndOneUndoBringsEveryTextBack) {
    CalculatorForm* f = form();
    // A part typed by hand first: the choice replaces it, the undo brings it back as typed.
    typeInto(f->field("zLp"), QStringLiteral(" 0.7 mH"));
    QTest::mouseClick(f->button(f->layout().buttonFor("design")->name), Qt::LeftButton);
    const std::vector<std::string> before = textsOf(*f);

    triggerMenuEntry(*f, "zNp", QStringLiteral("选取可制作的元件"));
    const CliRun cli =
        runCli({page(), QStringLiteral("design"), QStringLiteral("choose"), QStringLiteral("--json")});
    ASSERT_EQ(cli.fields.size(), static_cast<qsizetype>(f->page().fields.size()));
    for (std::size_t i = 0; i < f->page().fields.size(); ++i) {
        const std::string_view name = f->page().fields[i].name;
        EXPECT_EQ(f->field(static_cast<FieldId>(i))->text(), cli.fields.value(qs(name)).toString()) << name;
    }
    EXPECT_NE(textsOf(*f), before);

    // Ctrl+Z with the keyboard in a box the choice wrote.
    f->field("zNp")->setFocus();
    QTest::keyClick(f->field("zNp"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(textsOf(*f), before);
    // One undo only: a second Ctrl+Z changes nothing more.
    std::unique_ptr<QMenu> menu(fieldContextMenu(*f, f->page().id("Vo")));
    const QList<QAction*> entries = menu->actions();
    const auto undo = std::find_if(entries.begin(), entries.end(), [](const QAction* a) {
        return a->objectName() == QStringLiteral("undoChooseAction");
    });
    ASSERT_NE(undo, entries.end());
    EXPECT_FALSE((*undo)->isEnabled());
}

TEST_P(Choose, TheUndoEntryWorksFromABoxTypedIntoBeforeTheChoice) {
    CalculatorForm* f = form();
    typeInto(f->field("Vo"), QStringLiteral("15"));
    QTest::mouseClick(f->button(f->layout().buttonFor("design")->name), Qt::LeftButton);
    const std::vector<std::string> before = textsOf(*f);
    triggerMenuEntry(*f, "Vo", QStringLiteral("选取可制作的元件"));
    ASSERT_NE(textsOf(*f), before);
    // The box's own undo would take back the typing; the choice came later.
    f->field("Vo")->setFocus();
    QTest::keyClick(f->field("Vo"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(textsOf(*f), before);

    triggerMenuEntry(*f, "Vo", QStringLiteral("选取可制作的元件"));
    triggerMenuEntry(*f, "Vo", QStringLiteral("撤销选取"));
    EXPECT_EQ(textsOf(*f), before);
}

TEST_P(Choose, AChosenTextTypedOverEndsTheUndo) {
    CalculatorForm* f = form();
    QTest::mouseClick(f->button(f->layout().buttonFor("design")->name), Qt::LeftButton);
    triggerMenuEntry(*f, "zNs", QStringLiteral("选取可制作的元件"));
    typeInto(f->field("zNs"), QStringLiteral("9"));
    const std::vector<std::string> typed = textsOf(*f);
    f->field("Vo")->setFocus();
    QTest::keyClick(f->field("Vo"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(textsOf(*f), typed) << "the choice is not undone over a later text";
}

TEST_P(Choose, AStopIsShownAsTheCommandLineWordsItAndWritesNothing) {
    CalculatorForm* f = form();
    const std::vector<std::string> before = textsOf(*f);
    triggerMenuEntry(*f, "zLp", QStringLiteral("选取可制作的元件")); // no design yet: every result is 0
    auto* box = f->findChild<QMessageBox*>(QStringLiteral("chooseStop"));
    ASSERT_NE(box, nullptr);
    const CliRun cli = runCli({page(), QStringLiteral("choose")});
    EXPECT_EQ(QStringLiteral("varnesk-cli: ") + box->text() + QStringLiteral("\n"), cli.errors);
    EXPECT_EQ(textsOf(*f), before);
    box->close();
}

INSTANTIATE_TEST_SUITE_P(Pages, Choose, ::testing::Values("psr", "ssr"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace varnesk::test
