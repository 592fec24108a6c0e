#pragma once

#include "model/page.h"
#include "number/decimalsymbol.h"

#include <string>
#include <string_view>

namespace varnesk {

// What is wrong with a text that does not read as a number, and what a number looks like with
// this decimal symbol, for the box that holds it: "'0,45' is not a number here: the decimal
// symbol is '.' (a number looks like 12, 0.45 or 1.5E-3)". A text that reads as a number
// gives an empty hint.
std::string unreadableTextHint(std::string_view text, DecimalSymbol symbol, Language language);

} // namespace varnesk
