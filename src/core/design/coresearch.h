#pragma once

#include "build/buildsheet.h"
#include "catalogue/buildparts.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// A core tried by the search, and why it failed.
struct CoreCandidate {
    const CoreShape* core = nullptr;
    std::vector<std::string> reasons; // empty: it passed
    bool passed() const { return reasons.empty(); }
};

struct CoreSearch {
    std::vector<CoreCandidate> tried;  // from the smallest Ve up, the chosen one last
    const CoreShape* chosen = nullptr; // null when none passed
};

// The cores from the smallest effective volume up (equal volumes in catalogue order).
std::vector<const CoreShape*> coresBySize(std::span<const CoreShape> cores);

// Tries the cores from the smallest Ve up and keeps the first that `attempt` passes; `attempt`
// runs the design on a core and says why it fails (nothing when it passes).
CoreSearch searchCores(std::span<const CoreShape> cores,
                       const std::function<std::vector<std::string>(const CoreShape&)>& attempt);

// What a design came to on one core.
struct CoreTrial {
    std::vector<std::string> reasons; // why it fails; empty when it passes
    std::vector<std::string> texts;   // the page's texts afterwards
    BuildSheet sheet;
};

// Types the core's Ae into the page's Ae field of a copy of `start`, presses design, choose and
// verify, and builds on the core when the design passes so far. It fails by the rule of passes
// (design/designrun.h), with the reasons of failureReasons.
CoreTrial designOnCore(const PageSpec& page, const FieldTexts& start, DecimalSymbol symbol,
                       const CoreShape& core, std::span<const WireSize> wires, const BuildSettings& settings,
                       const CheckOptions& options);

// Types `text` into the page's field `field` of a copy of `start`, presses design, choose and
// verify, and builds on the core whatever the checks say, as a trade-off plot needs it; nothing
// when a calculation stops before the build.
std::optional<BuildSheet> buildWithText(const PageSpec& page, const FieldTexts& start, DecimalSymbol symbol,
                                        std::string_view field, std::string_view text, const CoreShape& core,
                                        std::span<const WireSize> wires, const BuildSettings& settings);

} // namespace varnesk
