// The window in English: every caption, heading, button caption and the title from the page
// descriptions' English texts, each fitting the place of its Chinese one.

#include "checkparametersdialog.h"
#include "fieldmenu.h"
#include "guitest.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionButton>

#include <string>

namespace varnesk::test {
namespace {

// Each test of this fixture runs twice, with the parameter "psr" and with "ssr", on a fresh
// English window whose tab shows that page. The form pointer is borrowed from the window, so it is
// usable only while the window lives.
class EnglishPage : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        window = std::make_unique<TformMain>(nullptr, Language::english);
        window->show();
        // The tests compare widths and positions, so the window has to be on screen first. A
        // failed assertion here also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The parameter is a plain C string; wrapping it in a string_view compares the characters,
        // where == on two pointers would compare addresses.
        const bool psr = std::string_view(GetParam()) == "psr";
        window->PageControl1->setCurrentIndex(psr ? 0 : 1);
        // The cast gives both branches of the conditional one common pointer type, the base class
        // that the tests work through.
        form = psr ? static_cast<CalculatorForm*>(window->psrForm) : window->ssrForm;
        // Runs the events that the tab change left pending, so that sizes are settled before a
        // test reads them.
        QCoreApplication::processEvents();
    }
    const PageSpec& page() const { return form->page(); }
    const FormLayout& layout() const { return form->layout(); }

    std::unique_ptr<TformMain> window;
    CalculatorForm* form = nullptr;
};

// The part of a caption in ASCII brackets, "(Vacmin)" of "最小输入电压：(Vacmin)".
std::string_view bracketed(std::string_view caption) {
    // Searching from the end picks the last pair, so an earlier bracket does not matter. In UTF-8
    // the bytes of a Chinese character are all 0x80 or above, so neither search can hit inside
    // one. For "ab(cd)" open is 2 and close is 5, which gives four characters, "(cd)"; a caption
    // without an opening bracket gives an empty view.
    const auto open = caption.rfind('(');
    const auto close = caption.rfind(')');
    return open == std::string_view::npos || close < open ? std::string_view()
                                                          : caption.substr(open, close - open + 1);
}

// An empty text counts as ASCII, so a caption without brackets passes this test and then trivially
// ends with its empty symbol.
bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

TEST_P(EnglishPage, TheCheckParametersDialogSpeaksEnglish) {
    std::unique_ptr<QMenu> menu(fieldContextMenu(*form, 0));
    // The entry is looked up by object name, which does not depend on the language, so a wrong
    // caption fails the text comparison and not the lookup.
    QAction* entry = menu->findChild<QAction*>(QStringLiteral("checkParametersAction"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Check parameters…"));
    entry->trigger();
    auto* dialog = form->findChild<CheckParametersDialog*>(QStringLiteral("checkParametersDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Check parameters"));
    // The description is one label among several without a known name here, so one match among the
    // dialog's labels is enough.
    bool found = false;
    for (QLabel* l : dialog->findChildren<QLabel*>())
        found |= l->text() ==
                 QStringLiteral("The switching transistor's voltage rating that the checks compare with");
    EXPECT_TRUE(found);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    // Zero is the nearest value outside the range "above 0". OK must refuse it, and the message
    // joins the parameter's description to the rule it broke.
    typeInto(dialog->edit("fluxLimit"), QStringLiteral("0"));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(
        dialog->findChild<QLabel*>(QStringLiteral("checkParametersProblem"))->text(),
        QStringLiteral("The flux density that a design may reach: give the flux density in gauss, a number "
                       "above 0"));
    // The refused OK leaves the dialog open, so it is closed here.
    dialog->reject();
}

TEST_P(EnglishPage, CaptionsAreEnglishKeepTheirSymbolAndFitBesideTheirBox) {
    EXPECT_EQ(form->language(), Language::english);
    for (std::size_t i = 0; i < page().fields.size(); ++i) {
        const FieldSpec& desc = page().fields[i];
        SCOPED_TRACE(std::string(desc.name));
        ASSERT_FALSE(desc.englishCaption.empty());
        // The symbol in brackets stays as it is, where it is plain ASCII in the Chinese caption.
        const std::string_view symbol = bracketed(desc.caption);
        if (isAscii(symbol)) {
            EXPECT_TRUE(std::string_view(desc.englishCaption).ends_with(symbol)) << desc.englishCaption;
        }

        auto* caption = form->findChild<QLabel*>(qs(desc.name) + QStringLiteral("_caption"));
        // A field's index in the page description is also its FieldId, so the loop counter
        // addresses the edit box directly.
        QLineEdit* edit = form->field(static_cast<FieldId>(i));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), qs(desc.englishCaption));
        EXPECT_EQ(edit->accessibleName(), qs(desc.englishCaption));
        EXPECT_EQ(edit->text(), qs(desc.defaultText));
        // Whole, and clear of its box by a gap of at least two pixels.
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << "clipped";
        // QRect::right() is the last column inside the rectangle. For a box at x = 100 the caption
        // may end at 97 at most, which leaves columns 98 and 99 free.
        EXPECT_LE(caption->geometry().right() + 2, edit->x() - 1) << "overlaps its box";
        EXPECT_EQ(caption->x(), layout().captionLeft(static_cast<FieldId>(i)));
        if (!desc.unit.empty()) {
            EXPECT_EQ(form->findChild<QLabel*>(qs(desc.name) + QStringLiteral("_unit"))->text(),
                      qs(desc.unit));
        }
    }
}

TEST_P(EnglishPage, HeadingsAndButtonCaptionsAreEnglishAndWhole) {
    for (const LabelSpec& desc : layout().headings) {
        SCOPED_TRACE(std::string(desc.name));
        auto* heading = form->findChild<QLabel*>(qs(desc.name));
        ASSERT_NE(heading, nullptr);
        ASSERT_FALSE(desc.englishText.empty());
        EXPECT_EQ(heading->text(), qs(desc.englishText));
        EXPECT_GE(heading->width(), heading->sizeHint().width()) << "clipped";
        // A heading may be wider than its place in the Chinese window as long as it stays within
        // the content width.
        EXPECT_LE(heading->geometry().right(), layout().contentWidth) << "beyond the form";
        // Its letters cover no button and no panel of the form.
        const QFontMetrics metrics = heading->fontMetrics();
        // Places the baseline for text centred vertically in the label. With y = 50, label height
        // 20, font height 16 and ascent 12 it is 50 + 2 + 12 = 64.
        const int baseline = heading->y() + (heading->height() - metrics.height()) / 2 + metrics.ascent();
        // tightBoundingRect measures from a baseline origin at (0, 0), so the result is moved to
        // the label's place. The ink is tested because the label's own rectangle can be larger
        // than its letters.
        const QRect ink = metrics.tightBoundingRect(heading->text()).translated(heading->x(), baseline);
        // Direct children have their geometry in the form's coordinates, the same as the ink;
        // deeper widgets would be relative to another parent. Labels are left out of the
        // comparison.
        for (QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != heading && !qobject_cast<QLabel*>(other)) {
                EXPECT_FALSE(ink.intersects(other->geometry())) << other->objectName().toStdString();
            }
    }
    for (const ButtonSpec& desc : layout().buttons) {
        SCOPED_TRACE(std::string(desc.name));
        QPushButton* button = form->button(desc.name);
        ASSERT_FALSE(desc.englishCaption.empty());
        EXPECT_EQ(button->text(), qs(desc.englishCaption));
        EXPECT_EQ(button->geometry(),
                  QRect(desc.bounds.left, desc.bounds.top, desc.bounds.width, desc.bounds.height));
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The style says how much of the button is left for the caption inside frame and padding;
        // the full button width would let a clipped caption pass.
        const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), inside.width()) << "clipped";
    }
}

TEST_P(EnglishPage, TheButtonsStillComputeTheSameTexts) {
    const ResolvedChain* design = page().chain("design");
    // The expected texts come from running the same chain on an array without widgets, with the
    // form's decimal symbol so that numbers are written alike. The click then has to give the same
    // text in each field.
    ArrayTexts expected(page(), form->decimalSymbol());
    design->run(expected, form->decimalSymbol());
    QTest::mouseClick(form->button(layout().buttonFor("design")->name), Qt::LeftButton);
    EXPECT_EQ(textsOf(*form), expected.texts());
}

TEST_P(EnglishPage, TheContextMenusOwnEntriesAreEnglish) {
    // A result field is needed, since "Explain" is not offered on input fields.
    const FieldId result = page().chain("design")->results().front();
    std::unique_ptr<QMenu> menu(fieldContextMenu(*form, result));
    std::unique_ptr<QMenu> standard(form->field(result)->createStandardContextMenu());
    QStringList own; // the entries below the platform's
    // How many entries the platform puts first can vary, so a standard menu is built just to count
    // them and skip that many.
    for (QAction* a : menu->actions().mid(standard->actions().size()))
        own << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(own, (QStringList{"-", "Explain", "Load catalogue…", "Check parameters…", "Design report…",
                                "Transformer build…", "-", "Copy all results", "-", "Save design…",
                                "Open design…", "-", "Checks…", "Choose buildable parts", "Undo choose"}));
}

INSTANTIATE_TEST_SUITE_P(Pages, EnglishPage, ::testing::Values("psr", "ssr"),
                         [](const auto& info) { return std::string(info.param); });

TEST(EnglishWindow, TitleIsEnglishAndTabsKeepTheirNames) {
    TformMain window(nullptr, Language::english);
    EXPECT_EQ(window.windowTitle(), qs(mainWindowCaption(Language::english)));
    // Pins the start of the title as literal text; the comparison above would follow a changed
    // caption function without noticing.
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Varnesk Transformer Design V1.2 ")));
    EXPECT_EQ(window.PageControl1->tabText(0), QStringLiteral("PSR"));
    EXPECT_EQ(window.PageControl1->tabText(1), QStringLiteral("SSR"));
    EXPECT_EQ(window.size(), QSize(772, 749));
}

} // namespace
} // namespace varnesk::test
