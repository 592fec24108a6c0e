#pragma once

// The build sheet's quantities as fields, and the texts a build writes into them.

#include "model/buildrecipe.h"
#include "model/page.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// The word that builds the transformer of the texts as they stand; a build's stop names it.
inline constexpr std::string_view buildWord = "build";

namespace sheet {

// A quantity of the build sheet: a number field of its own.
FieldSpec quantity(std::string_view name, std::string_view unit, std::string_view meaning,
                   FieldKind kind = FieldKind::result);

// The texts of a build sheet's quantities.
class SheetTexts final : public FieldTexts {
  public:
    explicit SheetTexts(std::size_t size) : texts_(size) {}
    std::string text(FieldId field) const override { return texts_[field]; }
    std::string_view textView(FieldId field, std::string& /*scratch*/) const override {
        return texts_[field];
    }
    void setText(FieldId field, std::string_view text) override { texts_[field].assign(text); }

  private:
    std::vector<std::string> texts_;
};

// The sheet's own inputs after the page's fields: the build parameters, the copper temperature, the
// bobbin, the wires chosen and the core's and material's numbers.
void addInputQuantities(PageSpec& s);
// What the loss estimate's explanation shows beside the sheet's own numbers.
void addLossQuantities(PageSpec& s, std::deque<std::string>& names);
// The currents a page's recipe works out, then the results of the wires, the fit and the losses.
// The meanings of the quantities every winding has live in `names`, as long as the plan.
void addCurrentQuantities(PageSpec& s, const BuildRecipe& recipe);
void addResultQuantities(PageSpec& s, std::deque<std::string>& names);

} // namespace sheet

} // namespace varnesk
