#pragma once

#include "checks.h"
#include "explain.h"
#include "page.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace varnesk::cli {

// [{"id", "level", "fields": [...], "message", "advice"}, ...]; empty when none fired.
nlohmann::ordered_json checksJson(const std::vector<FiredCheck>& fired);

// The table's closing section: "Checks:" and one entry for each check that fired, with its
// advice; nothing when none did.
std::string checksSection(const std::vector<FiredCheck>& fired);

// [{"action", "field", "formula", "operands": {NAME: TEXT}, "text"}, ...], "reason" in place of
// "text" for a step that stopped its chain.
nlohmann::ordered_json explainJson(const PageSpec& page, const std::vector<StepExplanation>& explanations);

// "Explanations:" and a line for each step: field, formula, the formula with the operand texts,
// the text written and its unit.
std::string explainSection(const PageSpec& page, const std::vector<StepExplanation>& explanations);

// The ids of the checks that fired, joined by "; ", for a CSV cell.
std::string checkIds(const std::vector<FiredCheck>& fired);

} // namespace varnesk::cli
