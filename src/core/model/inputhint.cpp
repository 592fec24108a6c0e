/*
 * Explains to the user why a text was not accepted as a number. The text is parsed with
 * parseNumber, the outcome picks one of three messages, and each is put together from pieces in
 * English or, for any other language value, in Chinese. The examples in the message are written
 * with the same decimal symbol as was used for parsing, so what they show fits the box.
 */
#include "model/inputhint.h"

#include "number/numbertext.h"

#include <initializer_list>
#include <limits>

namespace varnesk {

namespace {

// Built by appending: GCC 12 sees a false overlap in chains of string + string.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces)
        out.append(p);
    return out;
}

// "12, 0.45 or 1.5E-3" in the notation of the symbol; "、" joins them in Chinese.
std::string examples(DecimalSymbol symbol, Language language) {
    // A view into `symbol`, which is a copy owned by this call, so it stays valid until the pieces
    // are joined. A comma gives "12, 0,45 or 1,5E-3".
    const std::string_view s = symbol.utf8();
    if (language == Language::english)
        return joined({"12, 0", s, "45 or 1", s, "5E-3"});
    return joined({"12、0", s, "45 或 1", s, "5E-3"});
}

} // namespace

std::string unreadableTextHint(std::string_view text, DecimalSymbol symbol, Language language) {
    const ReadResult r = parseNumber(text, symbol);
    if (r.status == ReadStatus::ok)
        return {};
    const bool english = language == Language::english;
    const std::string_view s = symbol.utf8();
    // Comes before the general message, because such a text is written correctly and advice on the
    // decimal symbol would mislead.
    if (r.status == ReadStatus::outOfRange) {
        const std::string largest = writeNumber(std::numeric_limits<double>::max(), symbol);
        return english ? joined({"'", text, "' is beyond the range of numbers here: none is larger than ",
                                 largest})
                       : joined({"'", text, "' 超出了数字的范围：最大为 ", largest});
    }
    const std::string numbers = examples(symbol, language);
    // True for an empty text as well as for one of spaces only; there is nothing worth quoting, so
    // the message leaves the text out.
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return english ? joined({"The box holds no number: type one, such as ", numbers,
                                 " (the decimal symbol is '", s, "')"})
                       : joined({"此框中没有数字：请输入数字，例如 ", numbers, "（小数点是 '", s, "'）"});
    return english
               ? joined({"'", text, "' is not a number here: the decimal symbol is '", s,
                         "' (a number looks like ", numbers, ")"})
               : joined({"'", text, "' 在这里不是数字：小数点是 '", s, "'（数字的写法如 ", numbers, "）"});
}

} // namespace varnesk
