/*
 * Checks a form layout against the page it draws and then answers where each field's parts go.
 * finish has to run before the geometry queries, because it stores the page pointer and the table
 * of placements by field id that they read. A query starts from the column of the field's area and
 * lets a non-zero placement value override it. Lookups return references or pointers into the
 * layout's own vectors, so changing those vectors can invalidate them.
 */
#include "form/formlayout.h"

#include <stdexcept>
#include <string>
#include <unordered_set>

namespace varnesk {

namespace {
// Returns the exception instead of throwing it, so the throw stays visible at each check.
std::logic_error layoutFault(const PageSpec& page, const std::string& what) {
    return std::logic_error("layout of page " + std::string(page.key) + ": " + what);
}
} // namespace

void FormLayout::finish(const PageSpec& page) {
    // Set before the checks because column() reads the page for its error message. Only the
    // address is kept, so the page must outlive the layout.
    page_ = &page;
    std::unordered_set<std::string_view> names;
    for (const FieldSpec& f : page.fields)
        names.insert(f.name);
    // Field names are already in the set, so insertion fails for a button that repeats a field's
    // name or an earlier button's.
    for (const ButtonSpec& b : buttons) {
        if (!names.insert(b.name).second)
            throw layoutFault(page, "control " + std::string(b.name) + " twice");
        // "clear" is exempt because no chain stands behind it.
        if (b.action != "clear" && !page.chain(b.action))
            throw layoutFault(page, "button " + std::string(b.name) + " presses no action of the page");
    }
    // The reverse check: without it a chain could exist that no click can start.
    for (const Chain& c : page.chains)
        if (!buttonFor(c.action))
            throw layoutFault(page, "no button presses " + std::string(c.action));
    for (std::string_view name : focusOrder)
        if (!names.contains(name))
            throw layoutFault(page, "focus order names unknown control " + std::string(name));
    // Called only for its throw, so a missing column shows up here and not while drawing.
    for (const FieldSpec& f : page.fields)
        (void)column(f.area);

    // Indexed by field id. Default entries are all zero, which means the column's rule applies,
    // and rerunning finish drops old overrides.
    placementOf_.assign(page.fields.size(), FieldPlacement{});
    for (const FieldPlacement& p : placements) {
        const auto id = page.find(p.field);
        if (!id)
            throw layoutFault(page, "placement of unknown field " + std::string(p.field));
        placementOf_[*id] = p;
    }
    // Zero counts as not placed, so a raised label cannot sit at left 0.
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        if (!page.fields[i].superscript.empty() && placementOf_[i].superscriptLeft == 0)
            throw layoutFault(page,
                              "the raised label of " + std::string(page.fields[i].name) + " has no place");
}

const ColumnSpec& FormLayout::column(Area area) const {
    for (const ColumnSpec& c : columns)
        if (c.area == area)
            return c;
    throw layoutFault(*page_, "a field lies in a column without layout");
}

const ButtonSpec* FormLayout::button(std::string_view name) const {
    for (const ButtonSpec& b : buttons)
        if (b.name == name)
            return &b;
    return nullptr;
}

const ButtonSpec* FormLayout::buttonFor(std::string_view action) const {
    for (const ButtonSpec& b : buttons)
        if (b.action == action)
            return &b;
    return nullptr;
}

// A placed top wins over the row rule: row 3 gives 24 × 3 − 20 = 52, while a placement of 151
// gives 151. Zero cannot be requested as a top.
Rect FormLayout::fieldBounds(FieldId id) const {
    const FieldSpec& f = page_->field(id);
    const ColumnSpec& c = column(f.area);
    const int top = placementOf_[id].fieldTop;
    return Rect{c.fieldLeft, top ? top : rowFieldTop(f.row), c.fieldWidth, c.fieldHeight};
}

int FormLayout::captionLeft(FieldId id) const {
    return column(page_->field(id).area).captionLeft;
}

int FormLayout::unitLeft(FieldId id) const {
    const int left = placementOf_[id].unitLeft;
    return left ? left : column(page_->field(id).area).unitLeft;
}

// The view points at string literals, so it stays valid for the whole run.
std::string_view mainWindowCaption(Language language) {
    // Title and version, then the credits: author, contact, maker, web address.
    constexpr Bilingual caption{"Varnesk变压器设计 V1.2 作者：Varnesk开发组 联系：见项目主页 Varnesk开源项目 "
                                "https://varnesk.example.org",
                                "Varnesk Transformer Design V1.2 Author: Varnesk developers Contact: see the "
                                "project home page Varnesk open-source project https://varnesk.example.org"};
    return caption.in(language);
}

} // namespace varnesk
