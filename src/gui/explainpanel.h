#pragma once

#include "model/chain.h"
#include "model/page.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPoint;
class QScrollArea;

namespace varnesk {

class CalculatorForm;

// The explanation of a result field in a small window of its own beside the main window: it
// stays open while the user works on, takes neither the keyboard focus nor the click that comes
// after it, lies wholly within the screen's free area however small that is, and its text can
// be selected and copied (or copied whole with its button). One panel serves the main window;
// explaining another field replaces its text.
class ExplainPanel : public QWidget {
    Q_OBJECT

  public:
    // Shows the explanation of the field, placed at `near` (global) where it fits.
    static ExplainPanel* showFor(CalculatorForm& form, FieldId id, const QPoint& near);

    // The panel of the form's main window, or null while none is open.
    static ExplainPanel* of(const QWidget* form);

    QString text() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    explicit ExplainPanel(QWidget* mainWindow, Language language);
    void place(const QPoint& near);

    QLabel* text_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    bool returnActivation_ = false; // shown by the program, not yet activated
};

} // namespace varnesk
