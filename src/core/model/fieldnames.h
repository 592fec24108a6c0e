#pragma once

#include "model/page.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// The symbol a field's caption shows in its brackets, where it differs from the field's control
// name: "Vacmin" for the PSR field ACVmin, "Vth_oc" for Vthoc, "η" for the efficiency. Empty
// where the caption shows the name itself, or a range or advice in place of a symbol
// ("(20K~100K)", "(1/K:常规IC:2倍)"). Advice after a colon or a "<" is not part of the symbol.
std::string_view captionAlias(const PageSpec& page, FieldId id);

// The unit as its label reads, with a raised part ("mm" and "2" make "mm²").
std::string unitText(const FieldSpec& field);

// A field by its control name or by its caption's symbol; the control name wins.
std::optional<FieldId> findFieldOrAlias(const PageSpec& page, std::string_view name);

// Every name a field can be given by: the control names, then the caption symbols, in panel order.
std::vector<std::string_view> fieldNamesAndAliases(const PageSpec& page);

} // namespace varnesk
