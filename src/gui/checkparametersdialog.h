#pragma once

#include "model/checkparameters.h"
#include "model/page.h"
#include "number/decimalsymbol.h"

#include <QDialog>

#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;

namespace varnesk {

// Sets the check parameters of a page: a row for each parameter with its meaning, its value as a
// number text in the page's decimal symbol and its unit, the basis as the row's tooltip; texts in
// the window's language. OK takes the values only when each reads as a number its parameter
// takes; otherwise it names the first that does not and stays open.
class CheckParametersDialog : public QDialog {
    Q_OBJECT

  public:
    CheckParametersDialog(const CheckOptions& options, DecimalSymbol symbol, Language language,
                          QWidget* parent = nullptr);

    // The values entered, once accepted.
    const CheckOptions& options() const { return options_; }
    QLineEdit* edit(std::string_view name) const;

    void accept() override;
    // Writes every parameter's default into its box.
    void restoreDefaults();

  private:
    CheckOptions options_;
    DecimalSymbol symbol_;
    Language language_;
    std::vector<QLineEdit*> edits_;
    QLabel* problem_ = nullptr;
};

// The dialog's texts: the menu entry that opens it, its title.
QString checkParametersEntry(Language language);

} // namespace varnesk
