#pragma once

#include "action.h"
#include "buildoptions.h"
#include "design/coresearch.h"
#include "design/designfile.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnesk::cli {

// A single design run to its end, with its build when one was asked for.
struct DesignRun {
    std::unique_ptr<FieldArray> texts; // where the session keeps them: in place as a run moves
    DesignSession session;
    std::vector<FiredCheck> fired; // the page's checks, then the build's
};

// The items of a single design: the actions, and where among them `build` is pressed.
struct SingleItems {
    std::vector<Action> actions;
    std::optional<std::size_t> buildAt; // build runs before actions[buildAt]
};
// Parses the items; `build` at most once. Throws UsageError.
SingleItems parseSingleItems(const PageSpec& page, const std::vector<std::string>& items);

// Runs the items from the page's defaults (or the saved design `start`), the core's Ae typed into Ae first
// when a core is given.
DesignRun runDesign(const PageSpec& page, DecimalSymbol symbol, const CheckOptions& checks, bool explain,
                    const SingleItems& items, const SavedDesign* start, const CoreShape* core,
                    const BuildRequest& request, const BuildCatalogues& catalogues);

// Why a design run fails on its core: its stops and the checks of level warning or error.
std::vector<std::string> failures(const DesignRun& run);

} // namespace varnesk::cli
