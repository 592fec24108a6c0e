// Hostile texts pasted into the window's input boxes: a click computes what the core computes
// over the same texts, and every box keeps what was pasted.

#include "guitest.h"
#include "hostiletexts.h"

#include <QClipboard>
#include <QGuiApplication>

namespace varnesk::test {
namespace {

// Pastes over the whole text, as Ctrl+A and Ctrl+V do.
void paste(QLineEdit* edit, const std::string& text) {
    QGuiApplication::clipboard()->setText(qs(text));
    edit->selectAll();
    edit->paste();
}

class HostileWindow : public MainWindowTest {
  protected:
    // Pastes into one input, clicks a button and compares with the core over the same texts.
    // A text that is not valid UTF-8 reaches the box as the clipboard's text of it, with
    // U+FFFD in place of what cannot be read; the core is given what the box holds.
    void pasteAndClick(std::string_view key, const Chain& chain, FieldId id, const std::string& text) {
        CalculatorForm* form = open(key);
        const PageSpec& page = form->page();
        ArrayTexts core(page, DecimalSymbol(U'.'));
        for (std::size_t i = 0; i < page.fields.size(); ++i)
            core.setText(static_cast<FieldId>(i), form->text(static_cast<FieldId>(i)));
        paste(form->field(id), text);
        const QString held = qs(text);
        core.setText(id, held.toStdString());
        ASSERT_TRUE(form->field(id)->text() == held);

        QTest::mouseClick(form->button(form->layout().buttonFor(chain.action)->name), Qt::LeftButton);
        page.chain(chain.action)->run(core, DecimalSymbol(U'.'));
        EXPECT_TRUE(textsOf(*form) == core.texts());
        EXPECT_TRUE(form->field(id)->text() == held);
        form->field(id)->setText(qs(page.fields[id].defaultText));
    }
};

TEST_F(HostileWindow, ShortTextsInEveryInputOfEveryChain) {
    const std::vector<hostile::HostileText> texts = hostile::shortHostileTexts();
    for (const PageSpec* page : allPages())
        for (const Chain& chain : page->chains)
            for (std::size_t i = 0; i < page->fields.size(); ++i) {
                if (page->fields[i].kind != FieldKind::input)
                    continue;
                for (const hostile::HostileText& h : texts) {
                    SCOPED_TRACE(std::string(page->key) + " " + std::string(chain.action) + " " +
                                 std::string(page->fields[i].name) + " " + h.name);
                    pasteAndClick(page->key, chain, static_cast<FieldId>(i), h.text);
                }
            }
}

// Ten megabytes pasted into Vo, which each page's design reads in its first step: one text
// that stops the chain and one that computes.
TEST_F(HostileWindow, TenMegabytesPasted) {
    const std::string digits(10'000'000, '7');
    pasteAndClick("psr", psrPage().chains.front(), psrPage().id("Vo"), digits + "x");
    pasteAndClick("ssr", ssrPage().chains.front(), ssrPage().id("Vo"), std::string(10'000'000, '0') + "12");
}

} // namespace
} // namespace varnesk::test
