/*
 * Finds the decimal symbol of the user's environment and judges whether a symbol can be used in
 * number texts. systemDecimalSymbol passes the locale's radix text to fromText, which decodes its
 * first UTF-8 character. Failures on the way end in the default full stop. The usability test is
 * separate and is not applied here, so a caller has to ask for it.
 */
#include "number/decimalsymbol.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace varnesk {

DecimalSymbol DecimalSymbol::fromText(std::string_view text) {
    if (text.empty())
        return DecimalSymbol();
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 < 0x80)
        return DecimalSymbol(b0);
    std::size_t len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return DecimalSymbol();
    }
    if (text.size() < len)
        return DecimalSymbol();
    // Each continuation byte adds six bits: for 0xD9 0xAB, 0x19 becomes 0x640 | 0x2B = 0x66B.
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80)
            return DecimalSymbol();
        cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by length, the smallest code point that needs that many bytes. It rejects overlong
    // forms: 0xC0 0xAC decodes to 0x2C, below 0x80.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return DecimalSymbol();
    return DecimalSymbol(cp);
}

bool isDecimalSymbolUsable(DecimalSymbol symbol) {
    const char32_t c = symbol.codePoint();
    const bool clashes = (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'e' || c == U'E' ||
                         c == U' ' || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
    return !clashes;
}

DecimalSymbol systemDecimalSymbol() {
    // A locale object of its own, so the process locale is neither read nor changed.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr))
        return DecimalSymbol();
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    const DecimalSymbol symbol = radix ? DecimalSymbol::fromText(radix) : DecimalSymbol();
    // Only now, since the radix text may belong to the locale object; `symbol` holds its own
    // bytes.
    freelocale(loc);
    return symbol;
}

} // namespace varnesk
