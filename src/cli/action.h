#pragma once

#include "design/session.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnesk::cli {

// Reads an ITEM of the command line, "NAME=TEXT" (split at the first '=') or a word; throws
// UsageError for an unknown field or word. Without allowSetText only words are accepted.
Action parseItem(const PageSpec& page, std::string_view item, bool allowSetText = true);

// "design:Ipeak division by zero", several joined by "; ".
std::string describeStops(const std::vector<Stop>& stops);

} // namespace varnesk::cli
