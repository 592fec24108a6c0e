/*
 * Turns field texts into doubles and doubles into texts in the notation of a decimal symbol. A
 * failed read comes back as a status from parseNumber and as a NumberTextError from readNumber.
 */
#include "numbertext.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace varnesk {

// Placeholder implementation: the number-text rules land with their tables.

std::string invalidNumberMessage(std::string_view text) {
    std::string m = "'";
    m.append(text);
    m += "' is not a valid floating point value";
    return m;
}

// The member keeps its own copy of the text, so the error outlives the view it was built from.
NumberTextError::NumberTextError(std::string_view text) : std::runtime_error(invalidNumberMessage(text)), text_(text) {}

ReadResult parseNumber(std::string_view text, DecimalSymbol symbol) noexcept {
    std::string s(text);
    if (symbol.codePoint() != U'.')
        for (auto& c : s)
            if (c == static_cast<char>(symbol.codePoint()))
                c = '.';
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // On an empty text strtod stops at the terminator, which the end test alone would accept.
    if (s.empty() || *end != '\0')
        return {ReadStatus::notANumber, 0.0};
    return {ReadStatus::ok, v};
}

double readNumber(std::string_view text, DecimalSymbol symbol) {
    const ReadResult r = parseNumber(text, symbol);
    if (r.status != ReadStatus::ok)
        throw NumberTextError(text);
    return r.value;
}

std::string writeNumber(double value, DecimalSymbol symbol) {
    // Returning early keeps negative zero from being printed as "-0".
    if (value == 0.0)
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string s(buf);
    // The format writes at most one point, so the first one found ends the work.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '.')
            return s.substr(0, i) + std::string(symbol.utf8()) + s.substr(i + 1);
    return s;
}

std::string localizeDefaultText(std::string_view text, DecimalSymbol symbol) {
    std::string out;
    for (char c : text) {
        if (c == '.')
            out.append(symbol.utf8());
        else
            out += c;
    }
    return out;
}

} // namespace varnesk
