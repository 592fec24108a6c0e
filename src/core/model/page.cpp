/*
 * Turns a page's description, which refers to fields by name, into one that can be run by index,
 * and holds the small operations on a page's texts. finish() has to run after the lists are filled
 * and before chain(), resolvedChains() or clearIds() are used, as these read only what it builds;
 * until then clearPage writes nothing. find() is the base of the name lookups, and a FieldId is
 * simply the position in `fields`. Reordering or inserting fields therefore calls for another
 * finish().
 */
#include "model/page.h"

#include "number/numbertext.h"

#include <stdexcept>
#include <string>
#include <unordered_set>

namespace varnesk {

namespace {
std::logic_error pageFault(const PageSpec& page, const std::string& what) {
    return std::logic_error("page " + std::string(page.key) + ": " + what);
}

// The names a message cites: "{NAME}".
std::vector<std::string_view> placeholders(std::string_view text) {
    // The names are views into `text`. An opening brace with no closing one after it ends the
    // search: "{A} and {B" gives only "A".
    std::vector<std::string_view> names;
    for (auto open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const auto close = text.find('}', open);
        if (close == std::string_view::npos)
            break;
        names.push_back(text.substr(open + 1, close - open - 1));
    }
    return names;
}
} // namespace

// Each list is cleared before it is filled, so a repeated call does not double the entries. A
// fault throws at once and leaves the lists built so far in place.
void PageSpec::finish() {
    std::unordered_set<std::string_view> names;
    for (const FieldSpec& f : fields)
        if (!names.insert(f.name).second)
            throw pageFault(*this, "field " + std::string(f.name) + " twice");

    clearIds_.clear();
    // An unknown name makes id() throw std::out_of_range, which is a std::logic_error, so callers
    // need to catch only that.
    for (std::string_view name : clearList)
        clearIds_.push_back(id(name));

    resolved_.clear();
    for (const Chain& c : chains) {
        resolved_.emplace_back(*this, c);
        // Only plain inputs are refused; a chain may write an editableResult field, although the
        // user can type there too.
        for (FieldId r : resolved_.back().results())
            if (fields[r].kind == FieldKind::input)
                throw pageFault(*this, std::string(c.action) + " writes the input field " +
                                           std::string(fields[r].name));
    }
    std::unordered_set<std::string_view> checkIds;
    for (CheckSpec& c : checks) {
        if (!checkIds.insert(c.id).second)
            throw pageFault(*this, "check " + std::string(c.id) + " twice");
        if (!c.fires)
            throw pageFault(*this,
                            "check " + std::string(c.id) + " names other operands than its condition takes");
        c.fieldIds.clear();
        for (std::string_view name : c.fields)
            c.fieldIds.push_back(id(name));
        c.parameterIds.clear();
        for (std::string_view name : c.parameters) {
            const auto parameter = findCheckParameter(name);
            if (!parameter)
                throw pageFault(*this, "check " + std::string(c.id) + " names no check parameter " +
                                           std::string(name));
            c.parameterIds.push_back(*parameter);
        }
        // Message and advice may cite fields and check parameters alike. The names point into
        // `text`, so they are used up within its turn of the loop.
        for (const std::string& text : {c.message, c.advice})
            for (std::string_view name : placeholders(text))
                if (!find(name) && !findCheckParameter(name))
                    throw pageFault(*this, "check " + std::string(c.id) + " cites {" + std::string(name) +
                                               "}, neither a field nor a check parameter");
    }
}

// A linear scan that gives the first match; unique names, which finish() enforces, make it the
// only one.
std::optional<FieldId> PageSpec::find(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return static_cast<FieldId>(i);
    return std::nullopt;
}

FieldId PageSpec::id(std::string_view name) const {
    if (const auto f = find(name))
        return *f;
    throw std::out_of_range("page " + std::string(key) + " has no field " + std::string(name));
}

// The pointer goes into resolved_, so another finish() invalidates it.
const ResolvedChain* PageSpec::chain(std::string_view action) const {
    for (const ResolvedChain& c : resolved_)
        if (c.chain().action == action)
            return &c;
    return nullptr;
}

void clearPage(const PageSpec& page, FieldTexts& fields) {
    // "0" holds no decimal symbol, so unlike the defaults it needs no localizing.
    for (FieldId id : page.clearIds())
        fields.setText(id, "0");
}

void resetToDefaults(const PageSpec& page, FieldTexts& fields, DecimalSymbol symbol) {
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        fields.setText(static_cast<FieldId>(i), localizeDefaultText(page.fields[i].defaultText, symbol));
}

// Matches exactly: "EN" or "en_US" gives no language.
std::optional<Language> languageFromCode(std::string_view code) {
    if (code == "zh")
        return Language::chinese;
    if (code == "en")
        return Language::english;
    return std::nullopt;
}

} // namespace varnesk
