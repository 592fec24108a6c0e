/*
 * Works out the names a field can be called by, and its unit label, from the page's own texts.
 * captionAlias cuts the bracketed part out of a caption and keeps it only if it passes as a
 * symbol; both the lookup and the name list go through it, so they agree on what an alias is.
 * Aliases are derived afresh on each call. The views returned point into the texts the page's
 * fields refer to and last no longer than those.
 */
#include "model/fieldnames.h"

#include <algorithm>

namespace varnesk {

namespace {

// A symbol starts with a letter and holds letters, digits and underscores; Greek letters are
// letters here (η), which UTF-8 writes as two bytes from 0xCE 0x91 to 0xCF 0x89.
bool isSymbol(std::string_view text) {
    if (text.empty())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digitOrUnderscore = (c >= '0' && c <= '9') || c == '_';
        if (letter || (i > 0 && digitOrUnderscore))
            continue;
        if ((c == 0xCE || c == 0xCF) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What the last pair of brackets of a caption holds, ASCII or full-width.
std::string_view bracketed(std::string_view caption) {
    std::size_t open = caption.rfind('(');
    std::size_t openSize = 1;
    // The opening bracket furthest to the right wins, whichever its width. The full-width one
    // takes several bytes in UTF-8, so its own size is needed to step past it.
    if (const std::size_t wide = caption.rfind("（");
        wide != std::string_view::npos && (open == std::string_view::npos || wide > open)) {
        open = wide;
        openSize = std::string_view("（").size();
    }
    if (open == std::string_view::npos)
        return {};
    std::string_view inside = caption.substr(open + openSize);
    // The closing bracket has to end the caption; with text after it there is no alias.
    for (std::string_view close : {")", "）"})
        if (inside.ends_with(close))
            return inside.substr(0, inside.size() - close.size());
    return {};
}

} // namespace

std::string_view captionAlias(const PageSpec& page, FieldId id) {
    const FieldSpec& field = page.field(id);
    std::string_view symbol = bracketed(field.caption);
    // With neither mark present both finds give npos and the whole text is kept. "1/K:常规IC:2倍" is
    // cut to "1/K", which isSymbol refuses for its leading digit.
    symbol = symbol.substr(0, std::min(symbol.find(':'), symbol.find('<')));
    symbol = trimmed(symbol);
    // page.find also refuses a symbol that is another field's control name, so an alias cannot
    // hide a real field.
    if (!isSymbol(symbol) || symbol == field.name || page.find(symbol))
        return {};
    return symbol;
}

std::string unitText(const FieldSpec& field) {
    // Strings rather than characters, since a raised digit takes two or three bytes in UTF-8.
    static constexpr std::string_view superscriptDigits[] = {"⁰", "¹", "²", "³", "⁴",
                                                             "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string unit(field.unit);
    for (const char c : field.superscript) {
        if (c >= '0' && c <= '9')
            unit += superscriptDigits[c - '0'];
        else
            unit += c;
    }
    return unit;
}

std::optional<FieldId> findFieldOrAlias(const PageSpec& page, std::string_view name) {
    if (const auto id = page.find(name))
        return id;
    // A field without an alias yields an empty view, which an empty name would match, hence the
    // test. If two captions share a symbol, the earlier field is found.
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        if (!name.empty() && captionAlias(page, static_cast<FieldId>(i)) == name)
            return static_cast<FieldId>(i);
    return std::nullopt;
}

std::vector<std::string_view> fieldNamesAndAliases(const PageSpec& page) {
    std::vector<std::string_view> names;
    for (const FieldSpec& f : page.fields)
        names.push_back(f.name);
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        if (const std::string_view alias = captionAlias(page, static_cast<FieldId>(i)); !alias.empty())
            names.push_back(alias);
    return names;
}

} // namespace varnesk
