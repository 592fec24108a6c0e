#pragma once

#include "calculatorform.h"

namespace varnesk {

// The primary-side-regulation calculator, on the page "PSR".
class TformPSR : public CalculatorForm {
    Q_OBJECT

  public:
    explicit TformPSR(QWidget* parent = nullptr, Language language = Language::chinese);

  public slots:
    void zeroClick();
    void countClick();
    void count3Click();
};

} // namespace varnesk
