// Every control of both calculator forms against the page descriptions: fields, labels,
// panels, headings, buttons, fonts and tab order.

#include "design/designfile.h"
#include "fontsetup.h"
#include "guitest.h"

#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>

#include <limits>

namespace varnesk::test {
namespace {

// Compares the live widgets of one calculator page with the PageSpec and FormLayout that the form
// itself returns, so these checks follow the tables when they change; the last test uses literal
// numbers and so notices a wrong table. The fixture shows the main window, switches to the page
// named by the test parameter and lets pending events run before geometry is read. Widgets are
// looked up by object name: the spec's name, plus a suffix such as _caption or _unit for a field's
// labels. Aqua is the background expected of every box that is not a plain input.
const QColor aqua(0, 255, 255);

class PageLayout : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
  protected:
    // The base SetUp has to come first, because open() works on the window it creates. Events are
    // processed last so that geometry changes caused by the tab switch are in effect when a test
    // reads them.
    void SetUp() override {
        MainWindowTest::SetUp();
        form = open(GetParam());
        QCoreApplication::processEvents();
    }
    const PageSpec& page() const { return form->page(); }
    const FormLayout& layout() const { return form->layout(); }
    // The search goes through the panels too, and gives null when no label has that name; the
    // tests rely on the null to show that a label was left out.
    QLabel* label(const QString& name) const { return form->findChild<QLabel*>(name); }

    CalculatorForm* form = nullptr;
};

// A label's text starts at the described left and is centred on its described line.
void expectLabelAt(const QLabel* label, int left, int top, int height, const char* what) {
    ASSERT_NE(label, nullptr) << what;
    EXPECT_EQ(label->x(), left) << what;
    // Middles are compared because a label may be taller than its line: top 100 and height 13 give
    // 106.5, which a label 15 high at y 99 also meets. The tolerance of one pixel allows for
    // whole-pixel positions.
    EXPECT_NEAR(label->y() + label->height() / 2.0, top + height / 2.0, 1.0) << what;
    EXPECT_GE(label->width(), label->sizeHint().width()) << what << ": text cut off";
}

TEST_P(PageLayout, EveryFieldStandsInItsRowWithItsDefaultKindAndLabels) {
    // Taken from the application's default palette, so an input must look like an ordinary text
    // box.
    const QColor white = QPalette().color(QPalette::Base);
    for (std::size_t i = 0; i < page().fields.size(); ++i) {
        // A field's position in page().fields is its id.
        const auto id = static_cast<FieldId>(i);
        const FieldSpec& desc = page().fields[i];
        SCOPED_TRACE(std::string(desc.name));
        QLineEdit* edit = form->findChild<QLineEdit*>(qs(desc.name));
        ASSERT_NE(edit, nullptr);
        // Lookup by object name and lookup by id must lead to the same box.
        EXPECT_EQ(edit, form->field(id));
        EXPECT_EQ(edit->parentWidget(), form->panel(layout().column(desc.area).panel));

        // Relative to the panel checked above, since geometry() is measured from the parent
        // widget.
        const Rect r = layout().fieldBounds(id);
        EXPECT_EQ(edit->geometry(), QRect(r.left, r.top, r.width, r.height));
        EXPECT_EQ(edit->text(), qs(desc.defaultText));
        EXPECT_EQ(edit->isReadOnly(), desc.kind == FieldKind::result);
        // Read together with the line above, this separates three kinds: an input is editable on
        // the default background, a result is read-only on aqua, and any other kind is editable on
        // aqua, as Rdown is on the ssr page.
        EXPECT_EQ(edit->palette().color(QPalette::Base), desc.kind == FieldKind::input ? white : aqua);
        EXPECT_NE(edit->focusPolicy() & Qt::TabFocus, 0) << "results take part in the tab order too";
        EXPECT_EQ(edit->maxLength(), static_cast<int>(designTextMaxBytes));
        EXPECT_EQ(edit->placeholderText(), qs(desc.placeholder));
        EXPECT_EQ(edit->accessibleName(), qs(desc.caption));
        // This is the family asked for, not the face Qt finds for it; the resolved face is checked
        // in the CJK test below.
        EXPECT_EQ(edit->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(edit->font().pixelSize(), 11);

        const int labelTop = rowLabelTop(desc.row);
        QLabel* caption = label(qs(desc.name) + QStringLiteral("_caption"));
        expectLabelAt(caption, layout().captionLeft(id), labelTop, 13, "caption");
        EXPECT_EQ(caption->text(), qs(desc.caption));
        EXPECT_EQ(caption->buddy(), edit);

        QLabel* unit = label(qs(desc.name) + QStringLiteral("_unit"));
        // An empty unit means that no label exists at all, not a label with empty text.
        if (desc.unit.empty()) {
            EXPECT_EQ(unit, nullptr);
        } else {
            expectLabelAt(unit, layout().unitLeft(id), labelTop, 13, "unit");
            EXPECT_EQ(unit->text(), qs(desc.unit));
            EXPECT_EQ(unit->parentWidget(), edit->parentWidget());
        }
        QLabel* sup = label(qs(desc.name) + QStringLiteral("_superscript"));
        if (desc.superscript.empty()) {
            EXPECT_EQ(sup, nullptr);
        } else {
            // A superscript brings its own top from the placement instead of using the row's label
            // line.
            expectLabelAt(sup, layout().placement(id).superscriptLeft, layout().placement(id).superscriptTop,
                          13, "superscript");
            EXPECT_EQ(sup->text(), qs(desc.superscript));
        }
    }
}

TEST_P(PageLayout, PanelsHeadingsAndButtonsFollowTheDescription) {
    for (const PanelSpec& desc : layout().panels) {
        SCOPED_TRACE(std::string(desc.name));
        QFrame* panel = form->findChild<QFrame*>(qs(desc.name));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->parentWidget(), form);
        EXPECT_EQ(panel->geometry(),
                  QRect(desc.bounds.left, desc.bounds.top, desc.bounds.width, desc.bounds.height));
        EXPECT_EQ(panel->frameShape(), QFrame::Panel);
        EXPECT_EQ(panel->frameShadow(), QFrame::Raised);
        EXPECT_EQ(panel->lineWidth(), 1);
    }
    for (const LabelSpec& desc : layout().headings) {
        SCOPED_TRACE(std::string(desc.name));
        QLabel* heading = label(qs(desc.name));
        expectLabelAt(heading, desc.bounds.left, desc.bounds.top, desc.bounds.height, "heading");
        EXPECT_EQ(heading->text(), qs(desc.text));
        EXPECT_EQ(heading->font().family(), QStringLiteral("宋体"));
        EXPECT_EQ(heading->font().pixelSize(), 21);
        EXPECT_TRUE(heading->font().bold());
    }
    for (const ButtonSpec& desc : layout().buttons) {
        SCOPED_TRACE(std::string(desc.name));
        QPushButton* button = form->findChild<QPushButton*>(qs(desc.name));
        ASSERT_NE(button, nullptr);
        // An empty parent name puts the button directly on the form. Both cases occur: count3 sits
        // in Panel4 on the psr page and on the form itself on the ssr page.
        QWidget* parent = desc.parent.empty() ? static_cast<QWidget*>(form) : form->panel(desc.parent);
        EXPECT_EQ(button->parentWidget(), parent);
        EXPECT_EQ(button->geometry(),
                  QRect(desc.bounds.left, desc.bounds.top, desc.bounds.width, desc.bounds.height));
        EXPECT_EQ(button->text(), qs(desc.caption));
        EXPECT_EQ(button->font().pixelSize(), desc.font.pixelSize);
        EXPECT_TRUE(button->font().bold());
        // In a dialog, Enter presses a default or auto-default button, so neither property may be
        // set.
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
        // The text colour is compared only where the description asks for black.
        if (desc.font.black) {
            EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(Qt::black));
        }
    }
    EXPECT_EQ(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
    // Without this flag a plain child widget does not paint its own Window colour.
    EXPECT_TRUE(form->autoFillBackground());
}

TEST_P(PageLayout, TabWalksTheFocusOrderAndSelectsTheWholeText) {
    // QApplication::focusWidget() is null while no window of the program is active, so the walk
    // below needs an active window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const auto& order = layout().focusOrder;
    QWidget* first = form->findChild<QWidget*>(qs(order.front()));
    first->setFocus(Qt::OtherFocusReason);
    // Starts at 1 because the first control got its focus from setFocus, not from Tab, and so has
    // no selection to check.
    for (std::size_t i = 1; i < order.size(); ++i) {
        // The key goes to whichever control has the focus now, so each step starts where the last
        // one ended. A wrong stop ends the test, as every later comparison would be shifted.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        ASSERT_EQ(focused->objectName(), qs(order[i])) << "after " << order[i - 1];
        if (auto* edit = qobject_cast<QLineEdit*>(focused)) {
            EXPECT_EQ(edit->selectedText(), edit->text()) << order[i];
        }
    }
}

TEST_P(PageLayout, ChineseTextsGetCjkFacesAtTheirPixelHeights) {
    // 宋体 becomes a serif CJK face; the sans captions keep their own face with CJK behind it.
    const QFontInfo heading(label(QStringLiteral("Label1"))->font());
    EXPECT_TRUE(heading.family().startsWith(QStringLiteral("Noto Serif CJK")))
        << heading.family().toStdString();
    EXPECT_EQ(heading.pixelSize(), 21);
    EXPECT_TRUE(heading.bold());

    const QFontInfo field(form->field(0)->font());
    EXPECT_EQ(field.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(field.pixelSize(), 11);
    // Asks for the face that supplies Chinese characters, which can differ from the field's main
    // family.
    const QRawFont han = QRawFont::fromFont(form->field(0)->font(), QFontDatabase::SimplifiedChinese);
    EXPECT_TRUE(han.familyName() == QStringLiteral("Droid Sans Fallback") ||
                han.familyName().startsWith(QStringLiteral("Noto Sans CJK")))
        << han.familyName().toStdString();
    EXPECT_TRUE(han.supportsCharacter(U'最'));
}

// The generator makes test names end in psr or ssr instead of an index.
INSTANTIATE_TEST_SUITE_P(Pages, PageLayout, ::testing::Values("psr", "ssr"),
                         [](const auto& info) { return std::string(info.param); });

// The points of the description where a row leaves the rule, checked against literal values so
// a slip in the page tables shows.
TEST_F(MainWindowTest, LayoutExceptionsOfBothPages) {
    CalculatorForm* psr = open("psr");
    EXPECT_EQ(psr->page().fields.size(), 48u);
    // An unknown name yields null; on this page the box is called ACVmin.
    EXPECT_EQ(psr->field("Vacmin"), nullptr);
    EXPECT_EQ(psr->field("ACVmin")->geometry(), QRect(224, 4, 81, 21));
    EXPECT_EQ(psr->field("Lg")->geometry(), QRect(224, 340, 81, 21));
    EXPECT_EQ(psr->field("zLg")->geometry(), QRect(224, 196, 73, 21));
    EXPECT_EQ(psr->findChild<QLabel*>(QStringLiteral("Rup_unit"))->x(), 319);
    EXPECT_EQ(psr->findChild<QLabel*>(QStringLiteral("zNp_caption"))->x(), 38);
    EXPECT_EQ(psr->findChild<QLabel*>(QStringLiteral("Ae_superscript"))->x(), 343);
    EXPECT_EQ(psr->button("count3")->parentWidget(), psr->panel("Panel4"));
    EXPECT_EQ(psr->button("count3")->geometry(), QRect(360, 96, 49, 41));
    EXPECT_EQ(psr->button("count3")->text(), QStringLiteral("计算   "));
    for (const char* name : {"Kt", "C", "n", "zn"})
        EXPECT_EQ(psr->findChild<QLabel*>(QString::fromLatin1(name) + QStringLiteral("_unit")), nullptr)
            << name;
    EXPECT_FALSE(psr->field("Rdown")->isReadOnly());
    EXPECT_EQ(psr->field("Rdown")->palette().color(QPalette::Base), QColor(Qt::white));

    // Switching tabs leaves the psr form alive, so its pointer is used again at the end.
    CalculatorForm* ssr = open("ssr");
    EXPECT_EQ(ssr->page().fields.size(), 53u);
    EXPECT_EQ(ssr->field("zRup")->geometry(), QRect(224, 151, 73, 21));
    EXPECT_EQ(ssr->findChild<QLabel*>(QStringLiteral("Vor_unit"))->x(), 322);
    EXPECT_EQ(ssr->findChild<QLabel*>(QStringLiteral("zVod_unit"))->x(), 712);
    EXPECT_EQ(ssr->button("count3")->parentWidget(), ssr);
    EXPECT_EQ(ssr->button("count3")->geometry(), QRect(360, 558, 49, 41));
    // On top of the panel it overlaps.
    EXPECT_EQ(ssr->childAt(384, 578), ssr->button("count3"));
    // These boxes are neither inputs nor results: they accept typing yet have the aqua background.
    // Rdown on the psr page, checked above, is a plain white input.
    for (const char* name : {"Rdown", "Vauxovp", "Vauxuvp", "Bmocp"}) {
        QLineEdit* edit = ssr->field(name);
        EXPECT_FALSE(edit->isReadOnly()) << name;
        EXPECT_EQ(edit->palette().color(QPalette::Base), aqua) << name;
    }
    EXPECT_EQ(ssr->field("Rdown")->placeholderText(), QStringLiteral("0"));
    EXPECT_TRUE(ssr->field("n")->isReadOnly());
    EXPECT_EQ(ssr->field("n")->accessibleName(), QStringLiteral("初次级匝比：(n)"));
    EXPECT_EQ(psr->field("ACVmin")->accessibleName(), QStringLiteral("最小输入电压：(Vacmin)"));
}

} // namespace
} // namespace varnesk::test
