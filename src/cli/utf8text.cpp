/*
 * Repairs text that may not be valid UTF-8 and measures how many terminal columns a text fills.
 * Both loops walk the bytes with utf8proc_iterate, moving on by the length of the character it
 * decoded, or by one byte where it decoded none, so each pass makes progress.
 */
#include "utf8text.h"

#include <utf8proc.h>

namespace varnesk::cli {

namespace {
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

const utf8proc_uint8_t* bytes(std::string_view text) {
    return reinterpret_cast<const utf8proc_uint8_t*>(text.data());
}
} // namespace

void appendValidUtf8(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII are copied whole: almost every text is nothing else.
        std::size_t ascii = i;
        while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80)
            ++ascii;
        out.append(text.substr(i, ascii - i));
        i = ascii;
        if (i == text.size())
            break;
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t n =
            utf8proc_iterate(bytes(text) + i, static_cast<utf8proc_ssize_t>(text.size() - i), &codePoint);
        if (n > 0) {
            out.append(text.substr(i, static_cast<std::size_t>(n)));
            i += static_cast<std::size_t>(n);
        } else {
            // One replacement per offending byte keeps the rest of the text in step.
            out.append(replacementCharacter);
            // A character cut short gives one mark per byte: the two bytes E2 82 at the end of a
            // text become two U+FFFD.
            ++i;
        }
    }
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendValidUtf8(out, text);
    return out;
}

std::size_t displayWidth(std::string_view text) {
    std::size_t width = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t n =
            utf8proc_iterate(bytes(text) + i, static_cast<utf8proc_ssize_t>(text.size() - i), &codePoint);
        if (n <= 0) {
            // A byte that does not decode counts as one column, in step with the one replacement
            // per byte above.
            ++width;
            ++i;
            continue;
        }
        width += static_cast<std::size_t>(utf8proc_charwidth(codePoint));
        i += static_cast<std::size_t>(n);
    }
    return width;
}

} // namespace varnesk::cli
