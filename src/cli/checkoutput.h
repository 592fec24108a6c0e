#pragma once

#include "model/checks.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace varnesk::cli {

// [{"id", "level", "fields": [...], "message", "advice"}, ...]; empty when none fired.
nlohmann::ordered_json checksJson(const std::vector<FiredCheck>& fired);

// The table's closing section: "Checks:" and one entry for each check that fired, with its
// advice; nothing when none did.
std::string checksSection(const std::vector<FiredCheck>& fired);

} // namespace varnesk::cli
