#pragma once

#include "model/page.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace varnesk::cli {

// "input", "result" or "editable result".
std::string_view kindName(FieldKind kind);

// Every field of the page a line, in panel order: name, kind, unit, default text (written with
// the decimal symbol), caption in the language, what the number means, and the symbol of its
// caption where that differs from the name ("-" for none).
std::string fieldListTable(const PageSpec& page, Language language, DecimalSymbol symbol);

// The same as an array of {"name", "kind", "unit", "default", "caption", "englishCaption",
// "meaning", "aliases"}.
nlohmann::ordered_json fieldListJson(const PageSpec& page, DecimalSymbol symbol);

} // namespace varnesk::cli
