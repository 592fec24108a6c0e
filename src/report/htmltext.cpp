/*
 * Turns any bytes into text an HTML document may hold, consuming one byte or one whole UTF-8
 * sequence per turn.
 */
#include "htmltext.h"

namespace varnesk::report {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD

// Length of the valid UTF-8 sequence at the start of `s`, or 0.
std::size_t validSequence(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(0);
    std::size_t n = 0;
    // The lead byte narrows this range to shut out overlong forms and values past U+10FFFF. E0 80
    // AF, for instance, would spell a slash in three bytes; 80 is below A0, so it is refused.
    unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
    // C0 and C1 are left out as lead bytes because they could encode nothing but characters that
    // fit in one byte.
    if (b0 >= 0xC2 && b0 <= 0xDF)
        n = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    // The length test comes first so that the second byte is not read past the end of a cut-off
    // sequence.
    if (s.size() < n || byte(1) < lo || byte(1) > hi)
        return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return n;
}

} // namespace

void appendEscaped(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.front());
        // A bad byte is skipped alone, so reading resumes at the very next one: C3 41 gives U+FFFD
        // and then "A".
        std::size_t used = 1;
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\t':
        case '\n':
            out += static_cast<char>(c);
            break;
        default:
            if (c < 0x20 || c == 0x7F)
                out += replacement;
            else if (c < 0x80)
                out += static_cast<char>(c);
            else if (const std::size_t n = validSequence(text)) {
                // C1 controls (U+0080 to U+009F) are not characters a document may hold.
                if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0)
                    out += replacement;
                else
                    out.append(text.substr(0, n));
                used = n;
            } else
                out += replacement;
        }
        text.remove_prefix(used);
    }
}

} // namespace varnesk::report
