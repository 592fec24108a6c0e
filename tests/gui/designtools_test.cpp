// The page's tools, used as a person uses them: designs saved and opened again (Ctrl+S, Ctrl+O,
// the context menu), bad files refused without touching a text, every field copied for a
// spreadsheet, and the explanation that stays open beside the window without taking the next
// click or key.

#include "builddialog.h"
#include "design/designfile.h"
#include "designfiles.h"
#include "explainpanel.h"
#include "fieldmenu.h"
#include "guitest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>

namespace varnesk::test {
namespace {

// Replaces a box's text by pasting, as a person enters a long text.
void pasteInto(QLineEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

class DesignTools : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        setDesignDesktop(DesignDesktop{
            [this](QWidget*, const QString& title, const QString& suggested) {
                asked.push_back(title + QStringLiteral(" ") + suggested);
                return chosen;
            },
            [this](QWidget*, const QString& title, const QString&) {
                asked.push_back(title);
                return chosen;
            },
            [this](QWidget*, const QString& title, const QString& message) {
                errors.push_back(title + QStringLiteral("\n") + message);
            },
            [this](QWidget*, const QString& title, const QString& message) {
                asked.push_back(title + QStringLiteral(": ") + message);
                return unsavedAnswer;
            },
        });
    }
    void TearDown() override {
        setDesignDesktop(DesignDesktop::system());
        if (ExplainPanel* panel = ExplainPanel::of(window.get()))
            panel->close();
    }

    // Runs an entry of a field's context menu as a click on it does.
    void trigger(CalculatorForm* form, std::string_view field, const QString& entry) {
        triggerMenuEntry(*form, field, entry);
    }

    // A key as the keyboard gives it: to the window that has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
        QTest::keyClick(QGuiApplication::focusWindow(), key, modifiers);
    }

    // A click as the mouse gives it: through the window under the pointer, where a popup would
    // take it for itself.
    void click(QWidget* widget) {
        const QPoint at = widget->mapTo(window.get(), widget->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    std::vector<std::vector<std::string>> allTexts() const {
        return {textsOf(*window->psrForm), textsOf(*window->ssrForm)};
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& content) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir dir;
    QString chosen;
    int unsavedAnswer = QMessageBox::Discard;
    std::vector<QString> asked;
    std::vector<QString> errors;
};

TEST_F(DesignTools, SaveClearOpenRestoresEveryTextOnItsPage) {
    CalculatorForm* ssr = open("ssr");
    typeInto(ssr->field("Vo"), QStringLiteral("5"));
    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    typeInto(ssr->field("Krf"), QStringLiteral("0,45 \"V\" ")); // no number, kept as typed
    QInputMethodEvent chinese;
    chinese.setCommitString(QStringLiteral("五")); // typed with an input method
    QApplication::sendEvent(ssr->field("Krf"), &chinese);
    ASSERT_EQ(ssr->field("Krf")->text(), QStringLiteral("0,45 \"V\" 五"));
    typeInto(ssr->field("Rdown"), QStringLiteral("22"));
    const std::vector<std::string> saved = textsOf(*ssr);

    // Ctrl+S with the keyboard in a box; the file name is completed with the suffix.
    ssr->field("Vf")->setFocus();
    chosen = path(QStringLiteral("supply"));
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(asked, std::vector<QString>{QStringLiteral("保存设计… varnesk-ssr.varnesk")});
    EXPECT_TRUE(errors.empty()) << errors[0].toStdString();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("supply.varnesk"))));

    QTest::mouseClick(ssr->button("zero"), Qt::LeftButton);
    CalculatorForm* psr = open("psr");
    typeInto(psr->field("Vo"), QStringLiteral("12"));
    const std::vector<std::string> psrTexts = textsOf(*psr);
    chosen = path(QStringLiteral("supply.varnesk"));
    psr->field("Io")->setFocus();
    press(Qt::Key_O, Qt::ControlModifier);
    // The page SSR was cleared since it was saved: opening its file asks about that first.
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[asked.size() - 2], QStringLiteral("打开设计…"));
    EXPECT_EQ(asked.back(),
              QStringLiteral("未保存的修改: 以下页面的设计有未保存的修改，是否保存？页面：SSR"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(window->PageControl1->currentIndex(), 1) << "the file's page is shown";
    EXPECT_EQ(textsOf(*ssr), saved);
    EXPECT_EQ(textsOf(*psr), psrTexts);
    // The results it had computed count as computed again; the typed Rdown too.
    EXPECT_TRUE(ssr->isComputed(ssr->page().id("Bmocp")));
    EXPECT_TRUE(ssr->isComputed(ssr->page().id("Rdown")));
    EXPECT_FALSE(ssr->isComputed(ssr->page().id("zKrf")));

    // Saved again under the same name from the menu, after a change: the file holds the new texts.
    typeInto(ssr->field("Vo"), QStringLiteral("9"));
    trigger(ssr, "zKrf", QStringLiteral("保存设计…"));
    const SavedDesign reread = openDesignFile(QFile::encodeName(chosen).toStdString(), DecimalSymbol());
    EXPECT_EQ(reread.texts, textsOf(*ssr));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DesignTools, ClosingWithUnsavedChangesAsksSaveDiscardOrCancel) {
    CalculatorForm* psr = open("psr");
    const QString caption = window->windowTitle();
    EXPECT_FALSE(psr->isModified());
    typeInto(psr->field("Vo"), QStringLiteral("12"));
    EXPECT_EQ(window->windowTitle(), caption + QStringLiteral(" *"));

    // Cancel: the window stays, with the text.
    unsavedAnswer = QMessageBox::Cancel;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("未保存的修改: 以下页面的设计有未保存的修改，是否保存？页面：PSR"));
    // Save: asks for a file, writes the design, and then closes; a typed text back as it was
    // saved leaves nothing to ask.
    unsavedAnswer = QMessageBox::Save;
    chosen = path(QStringLiteral("kept.varnesk"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(
        openDesignFile(QFile::encodeName(chosen).toStdString(), DecimalSymbol()).texts[psr->page().id("Vo")],
        "12");
    EXPECT_EQ(window->windowTitle(), caption + QStringLiteral(" – kept.varnesk"));
    window->show();
    asked.clear();
    typeInto(psr->field("Vo"), QStringLiteral("5"));
    typeInto(psr->field("Vo"), QStringLiteral("12"));
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(asked.empty());
    // Discard: closes without writing.
    window->show();
    typeInto(psr->field("Vo"), QStringLiteral("7"));
    unsavedAnswer = QMessageBox::Discard;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(
        openDesignFile(QFile::encodeName(chosen).toStdString(), DecimalSymbol()).texts[psr->page().id("Vo")],
        "12");
}

TEST_F(DesignTools, CancelledOrUnwritableSaveLeavesNoFile) {
    CalculatorForm* psr = open("psr");
    chosen.clear();
    trigger(psr, "Vo", QStringLiteral("保存设计…"));
    EXPECT_TRUE(errors.empty());
    chosen = path(QStringLiteral("missing/d.varnesk"));
    trigger(psr, "Vo", QStringLiteral("保存设计…"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(
        errors[0].startsWith(QStringLiteral("无法保存设计\n") + chosen + QStringLiteral(": cannot write")))
        << errors[0].toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// A paste keeps at most the bytes a design file keeps of a text, in every box of the pages and of
// the build window: as many ASCII characters, fewer of those longer in UTF-8, never half of one;
// the page's text then saves and opens again whole.
TEST_F(DesignTools, APasteKeepsTheBytesADesignFileKeeps) {
    CalculatorForm* psr = open("psr");
    BuildDialog* dialog = showBuildDialog(*psr);
    const QString five = QStringLiteral("五"); // 3 bytes in UTF-8
    const QString smile = QStringLiteral("😀"); // 4 bytes, two UTF-16 units
    const struct {
        QString pasted;
        QString kept;
    } cases[] = {
        {QString(1000000, QLatin1Char('1')), QString(1000, QLatin1Char('1'))},
        {five.repeated(2000), five.repeated(333)},
        {smile.repeated(600), smile.repeated(250)},
        {QStringLiteral("a") + five.repeated(500), QStringLiteral("a") + five.repeated(333)},
        {QStringLiteral("ab") + smile.repeated(300), QStringLiteral("ab") + smile.repeated(249)},
        {five.repeated(333), five.repeated(333)},
    };
    QList<QLineEdit*> boxes{psr->field("Vf"), window->ssrForm->field("Vo")};
    for (const char* name : {"coreFilter", "parameter_tapeLayers", "simulation_ESR"}) {
        auto* box = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        boxes << box;
    }
    for (QLineEdit* box : boxes)
        for (const auto& c : cases) {
            pasteInto(box, c.pasted);
            EXPECT_EQ(box->text(), c.kept) << box->objectName().toStdString() << " " << c.pasted.size();
            EXPECT_LE(box->text().toUtf8().size(), static_cast<qsizetype>(designTextMaxBytes));
        }
    dialog->close();
    pasteInto(psr->field("Vf"), five.repeated(2000));
    chosen = path(QStringLiteral("long.varnesk"));
    trigger(psr, "Vo", QStringLiteral("保存设计…"));
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_EQ(
        openDesignFile(QFile::encodeName(chosen).toStdString(), DecimalSymbol()).texts[psr->page().id("Vf")],
        five.repeated(333).toStdString());
}

struct BadFile {
    const char* name;
    QByteArray content; // empty with `folder`: no file at all
    const char* fault;
    bool folder = false;
};

TEST_F(DesignTools, EveryBadFileIsNamedWithItsFaultAndLeavesTheWindowAsItWas) {
    const QByteArray good = QByteArray::fromStdString(
        designFileText(ssrPage(), ArrayTexts(ssrPage(), DecimalSymbol()), DecimalSymbol()));
    const auto with = [&good](const char* from, const QByteArray& to) {
        QByteArray c = good;
        return c.replace(from, to);
    };
    const BadFile cases[] = {
        {"notjson.varnesk", "Vo=5\n", "not JSON: a syntax error at line 1, column 1"},
        {"truncated.varnesk", good.left(good.size() / 2), "truncated: the JSON ends before it is complete"},
        {"latin1.varnesk", with("\"12\"", "\"12\xb0\""), "not UTF-8 text"},
        {"page.varnesk", with("\"ssr\"", "\"flyback\""), "unknown page 'flyback' (pages: psr, ssr)"},
        {"field.varnesk", with("\"Vo\":", "\"Vout\":"), "page ssr has no field 'Vout'"},
        {"long.varnesk", with("\"12\"", '"' + QByteArray(2000, '1') + '"'),
         "the text of Vo is 2000 bytes long, more than the 1000 a design file keeps"},
        {"huge.varnesk", QByteArray(designFileMaxBytes + 10, ' '), "larger than 1 MiB"},
        {"comma.varnesk", with("\"decimalSymbol\": \".\"", "\"decimalSymbol\": \",\""),
         "the text '0.15' of Vf is no number with the file's decimal symbol ','"},
        // 50,000 levels, far under the size limit: refused before the parser builds anything.
        {"deep.varnesk",
         with("\"fields\"",
              "\"deep\": " + QByteArray(50'000, '[') + QByteArray(50'000, ']') + ", \"fields\""),
         "at line 4, column 74: objects and lists nested more than 64 levels deep"},
        {"material.varnesk", with("\"computed\"", "\"buildRequest\": {\"material\": \"N88\"}, \"computed\""),
         "\"buildRequest\": no material 'N88' in the material catalogue"},
        {"folder.varnesk", {}, "a folder, not a design file", true},
        {"absent.varnesk", {}, "No such file or directory"},
    };
    CalculatorForm* psr = open("psr");
    typeInto(psr->field("Vo"), QStringLiteral("12"));
    QTest::mouseClick(psr->button("count"), Qt::LeftButton);
    const auto before = allTexts();
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = path(QString::fromUtf8(c.name));
        if (c.folder)
            ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8(c.name)));
        else if (!c.content.isEmpty())
            write(QString::fromUtf8(c.name), c.content);
        errors.clear();
        trigger(psr, "n", QStringLiteral("打开设计…"));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("无法打开设计，窗口中的内容未改变\n") + chosen +
                                         QStringLiteral(": ") + QString::fromUtf8(c.fault)))
            << errors[0].toStdString();
        EXPECT_EQ(allTexts(), before);
        EXPECT_EQ(window->PageControl1->currentIndex(), 0);
    }
}

TEST_F(DesignTools, CopyAllResultsGivesTabSeparatedLinesAndAnHtmlTable) {
    CalculatorForm* ssr = open("ssr");
    QTest::mouseClick(ssr->button("count1"), Qt::LeftButton);
    typeInto(ssr->field("Krf"), QStringLiteral("a\"b<c>"));
    trigger(ssr, "Ipeak", QStringLiteral("复制全部结果"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QStringList lines = data->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(ssr->page().fields.size()) + 1);
    EXPECT_EQ(lines.back(), QString());
    EXPECT_EQ(lines[0], QStringLiteral("Vacmin\t90\tVac\t最小输入电压：(Vacmin)"));
    EXPECT_EQ(lines[12], QStringLiteral("Ae\t130\tmm²\t磁芯中柱面积：(Ae)"));
    EXPECT_EQ(lines[15], QStringLiteral("Krf\t\"a\"\"b<c>\"\t\t脉动系数：(Krf:DCM=1,CCM<1)"));
    EXPECT_EQ(lines[31], QStringLiteral("Bmocp\t4140.00000000001\tGs\t过流点最大磁通密度：(Bmocp)"));
    const QString html = data->html();
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), static_cast<qsizetype>(ssr->page().fields.size()));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>Krf</td><td>a&quot;b&lt;c&gt;</td><td></td>")));
}

TEST_F(DesignTools, ExplainStaysBesideTheWindowAndTakesNoClickOrKey) {
    CalculatorForm* psr = open("psr");
    QApplication::setActiveWindow(window.get());
    psr->field("Vo")->setFocus();
    trigger(psr, "Ipeak", QStringLiteral("Explain"));
    ExplainPanel* panel = ExplainPanel::of(psr);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(
        panel->text().startsWith(QStringLiteral("Ipeak: peak primary current\nIpeak = 2 × Io × Kt / n / C")));
    EXPECT_TRUE(panel->screen()->availableGeometry().contains(panel->frameGeometry()));

    // The next key lands in the box that had the focus, and the next click on the button.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_EQ(QApplication::focusWidget(), psr->field("Vo"));
    press(Qt::Key_End);
    press(Qt::Key_0);
    EXPECT_EQ(psr->field("Vo")->text(), QStringLiteral("26.50"));
    click(psr->button("count"));
    EXPECT_EQ(psr->field("n")->text(), QStringLiteral("3.19548872180451"));
    ASSERT_TRUE(panel->isVisible()) << "it stays open";

    // Another field's explanation takes the same panel; its text can be copied whole.
    trigger(psr, "n", QStringLiteral("Explain"));
    EXPECT_EQ(ExplainPanel::of(psr), panel);
    EXPECT_TRUE(panel->text().contains(QStringLiteral("The field shows 3.19548872180451.")));
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("explainCopy")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), panel->text());
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("explainText"))->textInteractionFlags() &
                Qt::TextSelectableByKeyboard);

    // Closed with its button, and the click after it reaches the window.
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("explainClose")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(ExplainPanel::of(psr), nullptr);
    click(psr->button("zero"));
    EXPECT_EQ(psr->field("n")->text(), QStringLiteral("0"));
}

} // namespace
} // namespace varnesk::test
