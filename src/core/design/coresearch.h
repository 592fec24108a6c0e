#pragma once

#include "catalogue/buildparts.h"
#include "design/designrun.h"
#include "transformer/buildsheet.h"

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
    std::vector<std::string> reasons; // empty: it passed (but for what no core changes)
    bool passed() const { return reasons.empty(); }
};

struct CoreSearch {
    std::vector<CoreCandidate> tried;  // from the smallest Ve up, the chosen one last
    const CoreShape* chosen = nullptr; // null when none passed
    // What no core changes: the reasons of the conditions that fail on every core, as the chosen
    // core (or, with none chosen, the smallest) words them. They are left out of each core's own.
    std::vector<std::string> unchanged;
    // The conditions of those reasons (FailureReason::condition), for wording them from another run.
    std::vector<std::string> unchangedConditions;
};

// The cores from the smallest effective volume up (equal volumes in catalogue order).
std::vector<const CoreShape*> coresBySize(std::span<const CoreShape> cores);

// Tries the cores from the smallest Ve up and keeps the first that `attempt` passes; `attempt`
// runs the design on a core and says why it fails (nothing when it passes). When none passes, a
// condition that fails on every core is not the core's fault: it is reported once, in
// `unchanged`, and the smallest core on which nothing else fails is chosen.
CoreSearch searchCores(std::span<const CoreShape> cores,
                       const std::function<std::vector<FailureReason>(const CoreShape&)>& attempt);

// What a design came to on one core.
struct CoreTrial {
    std::vector<std::string> reasons;    // why it fails; empty when it passes
    std::vector<FailureReason> failures; // the same, worded for a person, as the search takes them
    std::vector<std::string> texts;      // the page's texts afterwards
    BuildSheet sheet;
};

// Types the core's Ae into the page's Ae field of a copy of `start`, presses design, choose and
// verify, and builds on the core when they ran to their end, so that the build's checks count
// for the search even where the page's fail. It fails by the rule of passes (design/designrun.h),
// with the reasons of failureReasons; the sheet is kept only for a design that passes without
// the build.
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
