#pragma once

#include "model/chain.h"

#include <QObject>
#include <QString>

#include <vector>

namespace varnesk {

class CalculatorForm;

// Choosing buildable parts in the window: the verification panel's parts filled from the
// design's results as the command line's "choose" fills them, and what they replaced kept for
// one undo. The undo lasts until one of the chosen texts changes again.
class PartsChoice : public QObject {
    Q_OBJECT

  public:
    // The form's choice, made on first use.
    static PartsChoice* of(CalculatorForm& form);

    // Chooses the parts and marks the checks that fire then. On a stop nothing is written:
    // the stop is shown, worded as the command line words it, and false returned.
    bool choose();

    bool canUndo() const { return !replaced_.empty(); }
    // Writes back every text the last choice replaced, exactly as it was.
    void undo();

  signals:
    void undoAvailable(bool available);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit PartsChoice(CalculatorForm& form);
    void forget();

    struct Replaced {
        FieldId field;
        QString text;
        bool computed;
    };
    CalculatorForm& form_;
    std::vector<Replaced> replaced_;
    std::vector<bool> typedSince_; // boxes the user typed into since the choice
    bool writing_ = false;
};

} // namespace varnesk
