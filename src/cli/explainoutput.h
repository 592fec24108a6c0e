#pragma once

#include "model/explain.h"
#include "model/page.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace varnesk::cli {

// [{"action", "field", "formula", "operands": {NAME: TEXT}, "text"}, ...], "reason" in place of
// "text" for a step that stopped its chain.
nlohmann::ordered_json explainJson(const PageSpec& page, const std::vector<StepExplanation>& explanations);

// "Explanations:" and a line for each step: field, formula, the formula with the operand texts,
// the text written and its unit.
std::string explainSection(const PageSpec& page, const std::vector<StepExplanation>& explanations);

} // namespace varnesk::cli
