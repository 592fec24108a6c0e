/*
 * Builds the form from psrLayout(), binds its handlers, and has each click clear it or run a
 * chain.
 */
#include "tformpsr.h"

namespace varnesk {

TformPSR::TformPSR(QWidget* parent, Language language) : CalculatorForm(psrLayout(), parent, language) {
    bindHandlers();
}

void TformPSR::zeroClick() {
    clear();
}
void TformPSR::countClick() {
    runChainOf("count");
}
void TformPSR::count3Click() {
    runChainOf("count3");
}

} // namespace varnesk
