/*
 * Checks page descriptions, resolves the names in them to field ids, and answers lookups over the
 * result. PageSpec::finish has to run before clearIds, chain or clearPage have anything to work
 * with, and again after the lists it reads are changed. A FieldId is the field's index in the
 * fields list, so reordering that list also makes the stored ids stale. The lookups are linear
 * scans that return the first match.
 */
#include "page.h"

#include "numbertext.h"

#include <algorithm>
#include <array>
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
    // The names are views into the text, so the text must outlive them. "{A} of {B}" gives A and
    // B; an opening brace that is never closed ends the scan.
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

void PageSpec::finish() {
    // Fields and buttons share one set of names, because the focus order below may name either; a
    // button therefore cannot take a field's name.
    std::unordered_set<std::string_view> names;
    for (const FieldSpec& f : fields)
        if (!names.insert(f.name).second)
            throw pageFault(*this, "field " + std::string(f.name) + " twice");
    for (const ButtonSpec& b : buttons)
        if (!names.insert(b.name).second)
            throw pageFault(*this, "control " + std::string(b.name) + " twice");

    // Both derived lists are emptied before they are filled, so a second call does not double
    // them. An unknown name makes id throw std::out_of_range, which is itself a std::logic_error.
    clearIds_.clear();
    for (std::string_view name : clearList)
        clearIds_.push_back(id(name));

    resolved_.clear();
    for (const Chain& c : chains) {
        // The chain is resolved first because the check needs the ids of its results. Only fields
        // of kind input are refused; an editableResult may be written by a chain.
        resolved_.emplace_back(*this, c);
        for (FieldId r : resolved_.back().results())
            if (fields[r].kind == FieldKind::input)
                throw pageFault(*this, std::string(c.action) + " writes the input field " + std::string(fields[r].name));
        if (!button(c.button))
            throw pageFault(*this, "no button " + std::string(c.button));
    }
    std::unordered_set<std::string_view> checkIds;
    for (CheckSpec& c : checks) {
        if (!checkIds.insert(c.id).second)
            throw pageFault(*this, "check " + std::string(c.id) + " twice");
        if (!c.fires)
            throw pageFault(*this, "check " + std::string(c.id) + " names other operands than its condition takes");
        // The ids are pushed in the order of the names, so the n-th id belongs to the n-th name.
        c.fieldIds.clear();
        for (std::string_view name : c.fields)
            c.fieldIds.push_back(id(name));
        c.parameterIds.clear();
        for (std::string_view name : c.parameters) {
            const auto parameter = findCheckParameter(name);
            if (!parameter)
                throw pageFault(*this, "check " + std::string(c.id) + " names no check parameter " + std::string(name));
            c.parameterIds.push_back(*parameter);
        }
        // Message and advice are held to the same rule: each name in braces must be a field of
        // this page or a check parameter.
        for (const std::string& text : {c.message, c.advice})
            for (std::string_view name : placeholders(text))
                if (!find(name) && !findCheckParameter(name))
                    throw pageFault(*this, "check " + std::string(c.id) + " cites {" + std::string(name) +
                                               "}, neither a field nor a check parameter");
    }
    for (std::string_view name : focusOrder)
        if (!names.contains(name))
            throw pageFault(*this, "focus order names unknown control " + std::string(name));
    // Called only for its exception: once this loop has passed, the geometry functions find a
    // column for every field.
    for (const FieldSpec& f : fields)
        (void)column(f.area);
}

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

// The reference points into the columns list and is good only while that list is unchanged.
const ColumnSpec& PageSpec::column(Area area) const {
    for (const ColumnSpec& c : columns)
        if (c.area == area)
            return c;
    throw pageFault(*this, "a field lies in a column without layout");
}

const ButtonSpec* PageSpec::button(std::string_view name) const {
    for (const ButtonSpec& b : buttons)
        if (b.name == name)
            return &b;
    return nullptr;
}

// Searches the resolved chains, so the answer is null until finish has run. Another call of finish
// clears that list and invalidates pointers handed out earlier.
const ResolvedChain* PageSpec::chain(std::string_view action) const {
    for (const ResolvedChain& c : resolved_)
        if (c.chain().action == action)
            return &c;
    return nullptr;
}

Rect PageSpec::fieldBounds(FieldId id) const {
    const FieldSpec& f = fields[id];
    const ColumnSpec& c = column(f.area);
    // A fieldTop of 0 means "take it from the row": row 3 gives 24 × 3 − 20 = 52.
    return Rect{c.fieldLeft, f.fieldTop ? f.fieldTop : rowFieldTop(f.row), c.fieldWidth, c.fieldHeight};
}

int PageSpec::captionLeft(FieldId id) const { return column(fields[id].area).captionLeft; }

int PageSpec::unitLeft(FieldId id) const {
    const FieldSpec& f = fields[id];
    return f.unitLeft ? f.unitLeft : column(f.area).unitLeft;
}

void clearPage(const PageSpec& page, FieldTexts& fields) {
    // "0" contains no decimal symbol, so this needs no DecimalSymbol, unlike resetToDefaults.
    for (FieldId id : page.clearIds())
        fields.setText(id, "0");
}

void resetToDefaults(const PageSpec& page, FieldTexts& fields, DecimalSymbol symbol) {
    // Covers the whole fields list, results included, and not just the clear list.
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        fields.setText(static_cast<FieldId>(i), localizeDefaultText(page.fields[i].defaultText, symbol));
}

std::span<const PageSpec* const> allPages() {
    // Built on the first call, and static so that the returned span stays valid after the function
    // returns.
    static const std::array<const PageSpec*, 2> pages{&psrPage(), &ssrPage()};
    return pages;
}

const PageSpec* findPage(std::string_view key) {
    for (const PageSpec* p : allPages())
        if (p->key == key)
            return p;
    return nullptr;
}

std::optional<Language> languageFromCode(std::string_view code) {
    // The match is exact, so "EN" or "en-US" gives nullopt.
    if (code == "zh")
        return Language::chinese;
    if (code == "en")
        return Language::english;
    return std::nullopt;
}

std::string_view mainWindowCaption(Language language) {
    // Title and version, then the credits: author, contact, maker, web address.
    if (language == Language::english)
        return "Varnesk Transformer Design V1.2 Author: Varnesk developers Contact: see the project "
               "home page Varnesk open-source project https://varnesk.example.org";
    return "Varnesk变压器设计 V1.2 作者：Varnesk开发组 联系：见项目主页 Varnesk开源项目 "
           "https://varnesk.example.org";
}

} // namespace varnesk
