#pragma once

#include "action.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace varnesk::cli {

// {"page", "decimalSymbol", "fields": {NAME: TEXT, ...} in panel order, "units": {NAME: UNIT, ...},
// "stops": [...]}.
nlohmann::ordered_json pageJson(const PageSpec& page, DecimalSymbol symbol, const FieldArray& texts,
                                const std::vector<Stop>& stops);

// One JSON stop: {"action", "field", "reason"}, and "operand" for an unreadable text.
nlohmann::ordered_json stopJson(const Stop& stop);

// Serialises without throwing on text that is not UTF-8.
std::string dumpJson(const nlohmann::ordered_json& json, int indent = -1);

// Every field a line in panel order: name, text, unit and caption in aligned columns.
std::string fieldTable(const PageSpec& page, const FieldArray& texts, Language language = Language::chinese);

// Rows of cells as lines, each column but the last padded to its widest cell (by display
// width) and two blanks. Cells must be valid UTF-8.
std::string alignedTable(const std::vector<std::vector<std::string>>& rows);

// Writes to standard output and flushes; throws std::system_error when that fails (a full
// disk), so the exit status tells.
void writeStandardOutput(std::string_view text);

} // namespace varnesk::cli
