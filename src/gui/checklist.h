#pragma once

#include <QDialog>

class QTableWidget;

namespace varnesk {

class CalculatorForm;

// The list of the checks a page has marked, one row each: level, check, the fields it reads
// and its message. It stays open beside the window and follows the marks as they change;
// clicking a row shows the row's first field and puts the keyboard focus there.
class CheckList : public QDialog {
    Q_OBJECT

  public:
    // Opens the form's list, or raises it when it is open already.
    static CheckList* showFor(CalculatorForm& form);

    QTableWidget* table() const { return table_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    explicit CheckList(CalculatorForm& form);
    void fill();
    void focusRow(int row);

    CalculatorForm& form_;
    QTableWidget* table_ = nullptr;
};

// Shows the field of a form: its page in front, scrolled into view, with the keyboard focus.
void focusField(CalculatorForm& form, int field);

} // namespace varnesk
