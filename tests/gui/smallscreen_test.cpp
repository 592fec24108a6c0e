// A screen smaller than the window (1024 × 600, as a netbook's): the window opens within the
// screen, and every box and button of both pages can be scrolled into view and used.

#include "builddialog.h"
#include "explainpanel.h"
#include "fieldmenu.h"
#include "guitest.h"

#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace varnesk::test {
namespace {

class SmallScreen : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        const QRect available = window->screen()->availableGeometry();
        ASSERT_LT(available.height(), 749) << "this test needs a screen smaller than the window";
        form = open(GetParam());
        area = window->scrollArea(window->PageControl1->currentIndex());
        ASSERT_NE(area, nullptr);
        QCoreApplication::processEvents();
    }

    // Scrolls the control into view, as a user does with the scroll bars, and checks it is whole
    // inside the visible part of the page.
    void bringIntoView(QWidget* control) {
        // The whole control; a box's own idea of what to show is only its text cursor.
        const QPoint centre = control->mapTo(form, control->rect().center());
        area->ensureVisible(centre.x(), centre.y(), control->width() / 2 + 1, control->height() / 2 + 1);
        QCoreApplication::processEvents();
        const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown))
            << control->objectName().toStdString() << " at " << shown.y() << ".." << shown.bottom() << " of "
            << area->viewport()->height();
    }

    CalculatorForm* form = nullptr;
    QScrollArea* area = nullptr;
};

TEST_P(SmallScreen, TheWindowFitsTheScreenAndItsPageScrolls) {
    const QRect available = window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->frameGeometry()))
        << window->frameGeometry().height() << " in " << available.height();
    EXPECT_EQ(form->parentWidget(), area->viewport());
    EXPECT_EQ(form->minimumSize(), QSize(form->layout().contentWidth, form->layout().contentHeight));
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << "the screen is wide enough";
    // The page is the same page: captions and defaults as on a large screen.
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Vo_caption"))->text(),
              qs(form->page().fields[form->page().id("Vo")].caption));
}

TEST_P(SmallScreen, EveryBoxCanBeReachedAndTheVerificationButtonClicked) {
    for (std::size_t i = 0; i < form->page().fields.size(); ++i)
        bringIntoView(form->field(static_cast<FieldId>(i)));
    // Type into the last box of the verification panel's inputs, then press the button below it.
    QLineEdit* zNp = form->field("zNp");
    bringIntoView(zNp);
    typeInto(zNp, QStringLiteral("40"));
    const ResolvedChain* verify = form->page().chain("verify");
    QPushButton* button = form->button(form->layout().buttonFor("verify")->name);
    bringIntoView(button);
    QTest::mouseClick(button, Qt::LeftButton);
    ArrayTexts expected(form->page(), form->decimalSymbol());
    expected.setText(form->page().id("zNp"), "40");
    verify->run(expected, form->decimalSymbol());
    EXPECT_EQ(textsOf(*form), expected.texts());
    for (const ButtonSpec& b : form->layout().buttons)
        bringIntoView(form->button(b.name));
}

TEST_P(SmallScreen, ScrollBarsGoWhenTheWindowIsMadeLargeEnough) {
    window->resize(900, 800);
    QCoreApplication::processEvents();
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_EQ(form->size(), area->viewport()->size()) << "the calculator fills its page again";
}

TEST_P(SmallScreen, AnExplanationLiesWhollyOnTheScreenWhereverItsFieldIs) {
    const QRect available = window->screen()->availableGeometry();
    const FieldId last = form->page().chain("verify")->results().back();
    for (FieldId id : {FieldId(form->page().chain("design")->results().front()), last}) {
        bringIntoView(form->field(id));
        QLineEdit* edit = form->field(id);
        // Asked for below the field's lower right corner, as far off as the screen allows.
        showExplanation(*form, id,
                        edit->mapToGlobal(QPoint(edit->width(), edit->height())) + QPoint(600, 600));
        ExplainPanel* panel = ExplainPanel::of(form);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(available.contains(panel->frameGeometry()))
            << form->page().field(id).name << ": " << panel->frameGeometry().x() << ","
            << panel->frameGeometry().y() << " " << panel->frameGeometry().width() << "x"
            << panel->frameGeometry().height();
        panel->close();
        QCoreApplication::processEvents();
    }
}

TEST_P(SmallScreen, TheBuildWindowOpensWithinTheScreenAndItsSettingsScroll) {
    BuildDialog* dialog = showBuildDialog(*form);
    QCoreApplication::processEvents();
    const QRect available = window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(dialog->frameGeometry()))
        << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
    auto* settings = dialog->findChild<QScrollArea*>(QStringLiteral("buildSettingsScroll"));
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->verticalScrollBar()->isVisible());
    // The last of the settings, and its button, can be brought into view.
    for (QWidget* control :
         {static_cast<QWidget*>(dialog->findChild<QLineEdit*>(QStringLiteral("parameter_Z"))),
          static_cast<QWidget*>(dialog->findChild<QPushButton*>(QStringLiteral("rebuild")))}) {
        ASSERT_NE(control, nullptr);
        settings->ensureWidgetVisible(control);
        QCoreApplication::processEvents();
        const QRect shown(control->mapTo(settings->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(settings->viewport()->rect().contains(shown)) << control->objectName().toStdString();
    }
    dialog->close();
}

INSTANTIATE_TEST_SUITE_P(Pages, SmallScreen, ::testing::Values("psr", "ssr"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace varnesk::test
