#pragma once

#include "calculatorform.h"
#include "fieldmenu.h"
#include "model/page.h"
#include "tformmain.h"
#include "tformpsr.h"
#include "tformssr.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace varnesk::test {

inline QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A page's texts in a plain array: what the core computes without any window.
class ArrayTexts : public FieldTexts {
  public:
    ArrayTexts(const PageSpec& page, DecimalSymbol symbol) : texts_(page.fields.size()) {
        resetToDefaults(page, *this, symbol);
    }
    std::string text(FieldId id) const override { return texts_[id]; }
    void setText(FieldId id, std::string_view text) override { texts_[id] = std::string(text); }
    const std::vector<std::string>& texts() const { return texts_; }

  private:
    std::vector<std::string> texts_;
};

inline std::vector<std::string> textsOf(const CalculatorForm& form) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < form.page().fields.size(); ++i)
        texts.push_back(form.text(static_cast<FieldId>(i)));
    return texts;
}

// Replaces a box's text as a person does: select all, then type.
inline void typeInto(QLineEdit* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Runs an entry of a field's context menu as a click on it does.
inline void triggerMenuEntry(CalculatorForm& form, std::string_view field, const QString& entry) {
    std::unique_ptr<QMenu> menu(fieldContextMenu(form, *form.page().find(field)));
    for (QAction* a : menu->actions())
        if (a->text() == entry) {
            ASSERT_TRUE(a->isEnabled()) << entry.toStdString();
            a->trigger();
            return;
        }
    ADD_FAILURE() << "no entry " << entry.toStdString() << " on " << field;
}

// The main window, shown, with both calculators in place.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<TformMain>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_NE(window->psrForm, nullptr);
        ASSERT_NE(window->ssrForm, nullptr);
    }

    // Shows the page of the form, as clicking its tab does.
    CalculatorForm* open(std::string_view key) {
        const bool psr = key == "psr";
        window->PageControl1->setCurrentIndex(psr ? 0 : 1);
        return psr ? static_cast<CalculatorForm*>(window->psrForm) : window->ssrForm;
    }

    std::unique_ptr<TformMain> window;
};

} // namespace varnesk::test
