#pragma once

#include <QColor>
#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace varnesk {

class CalculatorForm;

// The list of the checks a page has marked, one row each: level, check, the fields it reads
// and its message. It stays open beside the window and follows the marks as they change;
// clicking a row shows the row's first field, flashes it and puts the keyboard focus there. It
// opens beside the main window where the screen has room.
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
    void placeBesideTheWindow();
    void fill();
    void focusRow(int row);

    CalculatorForm& form_;
    QTableWidget* table_ = nullptr;
};

// Shows the field of a form: its page in front, scrolled into view, with the keyboard focus,
// and flashes it.
void focusField(CalculatorForm& form, int field);

// Flashes a box's background a few times so that the eye finds it; its own colours come back.
inline constexpr QColor flashColour{255, 200, 0};
inline constexpr int flashStepMs = 150;
void flashField(QLineEdit* edit);

} // namespace varnesk
