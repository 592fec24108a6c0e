/*
 * Builds the form from ssrLayout(), binds its handlers, and has each click clear it or run a
 * chain.
 */
#include "tformssr.h"

namespace varnesk {

TformSSR::TformSSR(QWidget* parent, Language language) : CalculatorForm(ssrLayout(), parent, language) {
    bindHandlers();
}

void TformSSR::zeroClick() {
    clear();
}
void TformSSR::count1Click() {
    runChainOf("count1");
}
void TformSSR::count3Click() {
    runChainOf("count3");
}

} // namespace varnesk
