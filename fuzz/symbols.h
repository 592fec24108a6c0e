#pragma once

#include "number/decimalsymbol.h"

#include <cstdint>

namespace varnesk::fuzzsupport {

// The decimal symbols the window can meet, and one of several bytes to keep the bytewise
// scanning of a multi-byte symbol honest.
inline DecimalSymbol symbolFromByte(std::uint8_t byte) {
    switch (byte % 4) {
    case 0:
    case 1:
        return DecimalSymbol(U'.');
    case 2:
        return DecimalSymbol(U',');
    default:
        return DecimalSymbol(U'\u066B'); // Arabic decimal separator
    }
}

} // namespace varnesk::fuzzsupport
