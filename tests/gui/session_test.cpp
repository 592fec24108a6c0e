// The sequences of actions that the design session and the command line run, run through the
// window as a person does: typing into the boxes, clicking the page's buttons and choosing parts
// from a box's menu. The boxes end with the session's texts, the same results count as
// computed, and every stop is shown in the command line's words.

#include "../chains/sessioncases.h"
#include "guitest.h"

#include <QMessageBox>
#include <QTextDocument>

namespace varnesk::testing {
void PrintTo(const SessionCase& c, std::ostream* os) {
    *os << c.page << " " << ::testing::PrintToString(c.items);
}
} // namespace varnesk::testing

namespace varnesk::test {
namespace {

using varnesk::testing::SessionCase;

// A tooltip as a person reads it: a marked box's is rich text.
QString shownText(const QString& tip) {
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

// Whether every word of what the window shows stands in the command line's sentence, in order.
bool wordsInOrder(const QString& shown, const QString& sentence) {
    const QStringList words = shown.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype from = 0;
    for (const QString& word : words) {
        const qsizetype at = sentence.indexOf(word, from);
        if (at < 0)
            return false;
        from = at + word.size();
    }
    return !words.isEmpty();
}

class SessionInWindow : public MainWindowTest, public ::testing::WithParamInterface<SessionCase> {
  protected:
    // Types a text into its box as a person does. A result box refuses typing; its text comes
    // only from elsewhere, and the form's session takes it as the command line does.
    void type(CalculatorForm& f, std::string_view name, const std::string& text) {
        QLineEdit* edit = f.field(name);
        ASSERT_NE(edit, nullptr) << name;
        const QString before = edit->text();
        typeInto(edit, QString::fromStdString(text));
        if (edit->isReadOnly()) {
            EXPECT_EQ(edit->text(), before) << name << " took typing";
            f.session().setText(f.page().id(name), text);
        }
        EXPECT_EQ(edit->text(), QString::fromStdString(text)) << name;
    }

    // Presses a word's button: clear, design and verify are clicked; choose is the entry of a
    // box's menu, which shows its stop in a message box.
    void press(CalculatorForm& f, const std::string& word) {
        if (word == "choose") {
            triggerMenuEntry(f, f.page().fields.front().name, QStringLiteral("选取可制作的元件"));
            return;
        }
        const ButtonSpec* button = f.layout().buttonFor(word);
        ASSERT_NE(button, nullptr) << word;
        QTest::mouseClick(f.button(button->name), Qt::LeftButton);
    }

    // What the window shows for the stop the last press added.
    void expectShown(CalculatorForm& f, const Stop& stop) {
        const QString sentence = QString::fromStdString(stop.sentence());
        auto* box = f.findChild<QMessageBox*>(QStringLiteral("chooseStop"));
        if (stop.action == "choose") {
            ASSERT_NE(box, nullptr) << "no message box for " << stop.sentence();
            EXPECT_EQ(box->text(), sentence);
            box->close();
            delete box;
            return;
        }
        EXPECT_EQ(box, nullptr) << "a message box for " << stop.sentence();
        // The box whose step stopped keeps its older text, greyed, with the reason as its tooltip.
        const FieldId stopped = f.page().id(stop.field);
        EXPECT_TRUE(f.isStale(stopped)) << stop.field;
        const QString tip = shownText(f.field(stopped)->toolTip());
        EXPECT_TRUE(tip.contains(QString::fromStdString(stop.message))) << tip.toStdString();
        EXPECT_TRUE(wordsInOrder(QString::fromStdString(stop.message), sentence))
            << stop.message << " | " << stop.sentence();
        // An unreadable text is marked in its own box, quoted as the command line quotes it.
        if (stop.reason == StopReason::unreadable && !stop.operand.empty()) {
            const FieldId operand = f.page().id(stop.operand);
            EXPECT_TRUE(f.isUnreadable(operand)) << stop.operand;
            const QString quoted =
                QStringLiteral("'") + QString::fromStdString(stop.text) + QStringLiteral("'");
            EXPECT_TRUE(sentence.contains(quoted)) << stop.sentence();
            EXPECT_TRUE(shownText(f.field(operand)->toolTip()).contains(quoted))
                << f.field(operand)->toolTip().toStdString();
        }
    }
};

TEST_P(SessionInWindow, TypingAndPressingLeaveTheSessionsTextsStopsAndComputedResults) {
    const SessionCase& c = GetParam();
    CalculatorForm* f = open(c.page);
    const PageSpec& page = f->page();
    DesignSession session(page, f->decimalSymbol());
    varnesk::testing::runItems(session, c.items);

    for (const std::string& item : c.items) {
        SCOPED_TRACE(item);
        const std::size_t stopsBefore = f->session().stops().size();
        if (const auto eq = item.find('='); eq != std::string::npos) {
            type(*f, std::string_view(item).substr(0, eq), item.substr(eq + 1));
            continue;
        }
        press(*f, item);
        const std::vector<Stop>& stops = f->session().stops();
        ASSERT_LE(stops.size(), stopsBefore + 1);
        if (stops.size() > stopsBefore)
            expectShown(*f, stops.back());
        else
            EXPECT_EQ(f->findChild<QMessageBox*>(QStringLiteral("chooseStop")), nullptr);
    }

    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        const auto id = static_cast<FieldId>(i);
        EXPECT_EQ(f->text(id), session.texts().text(id)) << page.fields[i].name;
        EXPECT_EQ(f->isComputed(id), session.computed(id)) << page.fields[i].name;
    }
    std::vector<std::string> sentences;
    for (const Stop& s : f->session().stops())
        sentences.push_back(s.sentence());
    EXPECT_EQ(sentences, c.stops);
    for (std::string_view name : c.computed)
        EXPECT_TRUE(f->isComputed(page.id(name))) << name;
    for (std::string_view name : c.notComputed)
        EXPECT_FALSE(f->isComputed(page.id(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionInWindow, ::testing::ValuesIn(varnesk::testing::sessionCases()),
                         [](const auto& info) {
                             return std::string(info.param.page) + "_" + std::to_string(info.index);
                         });

} // namespace
} // namespace varnesk::test
