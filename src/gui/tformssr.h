#pragma once

#include "calculatorform.h"

namespace varnesk {

// The secondary-side-regulation calculator, on the page "SSR".
class TformSSR : public CalculatorForm {
    Q_OBJECT

  public:
    explicit TformSSR(QWidget* parent = nullptr, Language language = Language::chinese);

  public slots:
    void zeroClick();
    void count1Click();
    void count3Click();
};

} // namespace varnesk
