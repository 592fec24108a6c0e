#pragma once

#include "action.h"
#include "buildoptions.h"
#include "coresearch.h"
#include "designfile.h"

#include <optional>
#include <string>
#include <vector>

namespace varnesk::cli {

// The word that builds the transformer of the texts as they stand.
inline constexpr std::string_view buildWord = "build";

// A single design run to its end, with its build when one was asked for.
struct DesignRun {
    explicit DesignRun(const PageSpec& page, bool explain) : texts(page), trace(page, explain) {}
    FieldArray texts;
    std::vector<Stop> stops;
    ActionTrace trace;
    std::vector<FiredCheck> fired; // the page's checks, then the build's
    std::optional<BuildSheet> sheet;
    std::string buildStop; // the build's stop as the stops name it, or empty
};

// The items of a single design: the actions, and where among them `build` is pressed.
struct SingleItems {
    std::vector<Action> actions;
    std::optional<std::size_t> buildAt; // build runs before actions[buildAt]
};
// Parses the items; `build` at most once. Throws UsageError.
SingleItems parseSingleItems(const PageSpec& page, const std::vector<std::string>& items);

// Runs the items from the page's defaults (or the saved design `start`), the core's Ae typed into Ae first when a core is given.
DesignRun runDesign(const PageSpec& page, DecimalSymbol symbol, const CheckOptions& checks, bool explain,
                    const SingleItems& items, const SavedDesign* start, const CoreShape* core, const BuildRequest& request,
                    const BuildCatalogues& catalogues);

// Why a design run fails on its core: its stops and the checks of level warning or error.
std::vector<std::string> failures(const DesignRun& run);

} // namespace varnesk::cli
