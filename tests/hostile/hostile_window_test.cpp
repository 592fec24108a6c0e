// Hostile texts pasted into the window's input boxes: a click computes what the core computes
// over the same texts, and every box keeps what was pasted, up to the 1,000 bytes a design file
// keeps of a text.

#include "design/designfile.h"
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
        // The long texts are ASCII: a byte a character.
        const QString held = qs(text.size() > designTextMaxBytes ? text.substr(0, designTextMaxBytes) : text);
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

// A long text pasted into Vo, which each page's design reads in its first step: one text that
// stops the chain and one that computes. The box keeps the first 1,000 bytes, past the 300
// characters of a tooltip or a stop's reason and the 19 and 840 digits at which the core's
// reading of a number changes its way; the paste is past every other limit on the way, each many
// times over: the 32767 characters a QLineEdit holds unless told otherwise, 16-bit counts.
// bench/hostile-input times ten megabytes.
TEST_F(HostileWindow, LongTextsPasted) {
    constexpr std::size_t length = 100'000;
    ASSERT_GT(length, static_cast<std::size_t>(QLineEdit().maxLength()) * 3);
    pasteAndClick("psr", psrPage().chains.front(), psrPage().id("Vo"), "7x" + std::string(length, '7'));
    pasteAndClick("ssr", ssrPage().chains.front(), ssrPage().id("Vo"), "12" + std::string(length, '0'));
}

} // namespace
} // namespace varnesk::test
