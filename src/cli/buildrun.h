#pragma once

#include "action.h"
#include "buildoptions.h"
#include "design/coresearch.h"
#include "design/designfile.h"
#include "design/designrun.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk::cli {

// The refusal of `what` (simulate, --spice) in a program configured without the circuit simulator.
inline std::string notInThisBuild(std::string_view what) {
    return std::string(what) + " is not in this build (configured with -DVARNESK_SIMULATION=OFF)";
}

// A single design run to its end, with its build when one was asked for.
struct DesignRun {
    std::unique_ptr<FieldArray> texts; // where the session keeps them: in place as a run moves
    DesignSession session;
    std::vector<FiredCheck> fired; // the page's checks, then the build's
};

// Parses the command line's items in order: the words and NAME=TEXT items into actions, and
// where among them `build` is pressed (at most once). With `sets`, as a batch and a sweep take
// them, the NAME=TEXT items go there, to be set on every design before its actions, and so must
// come before every word. Throws UsageError for an unknown item, a second build or a NAME=TEXT
// after a word.
DesignItems parseItems(const PageSpec& page, const std::vector<std::string>& items,
                       std::vector<Action>* sets = nullptr);

// Runs the items from the page's defaults (or the saved design `start`), the core's Ae typed into Ae first
// when a core is given.
DesignRun runDesign(const PageSpec& page, DecimalSymbol symbol, const CheckOptions& checks, bool explain,
                    const DesignItems& items, const SavedDesign* start, const CoreShape* core,
                    const BuildRequest& request, const BuildCatalogues& catalogues);

} // namespace varnesk::cli
