/*
 * Keeps one text per field of a page, indexed by field id and filled with the defaults on
 * construction, and lets a test press an action, whose chain then reads and writes these texts
 * through the FieldTexts interface.
 */
#pragma once

#include "model/page.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnesk::testing {

// A page's field texts in a plain array, as the command-line tool keeps them.
class PageTexts : public FieldTexts {
  public:
    explicit PageTexts(const PageSpec& page, DecimalSymbol symbol = DecimalSymbol())
        : page_(page), texts_(page.fields.size()) {
        resetToDefaults(page, *this, symbol);
    }
    std::string text(FieldId field) const override { return texts_.at(field); }
    // The view points into the stored text, so the scratch string stays unused and the view holds
    // until that field is set again.
    std::string_view textView(FieldId field, std::string&) const override { return texts_.at(field); }
    void setText(FieldId field, std::string_view text) override { texts_.at(field) = std::string(text); }

    const std::string& operator[](std::string_view name) const { return texts_.at(page_.id(name)); }
    void set(std::string_view name, std::string_view text) { setText(page_.id(name), text); }
    const std::vector<std::string>& all() const { return texts_; }
    const PageSpec& page() const { return page_; }

    ChainOutcome press(std::string_view action, DecimalSymbol symbol = DecimalSymbol()) {
        return page_.chain(action)->run(*this, symbol);
    }

  private:
    // Held by reference: the page must outlive this object.
    const PageSpec& page_;
    std::vector<std::string> texts_;
};

} // namespace varnesk::testing
