#pragma once

#include "designrecord.h"

#include <string>
#include <string_view>

namespace varnesk::report {

// The self-contained HTML5 report: requirements, results with their explanations, checks,
// stops and three inline SVG plots; screen and A4 print styles; no script and nothing fetched.
std::string designReport(const DesignRecord& record);

// "Varnesk 1.2.0"
std::string_view versionText();

} // namespace varnesk::report
