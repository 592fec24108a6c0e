#pragma once

#include "buildrun.h"

#include <optional>
#include <string>

namespace varnesk::cli {

// What the options add to a single design beside its page and items.
struct SingleOptions {
    bool json = false;
    Language language = Language::chinese;
    bool explain = false;
    bool strict = false;
    CheckOptions checks;
    std::string report;               // --report FILE
    std::string save;                 // --save FILE
    std::optional<SavedDesign> start; // --open FILE: the texts to start from, in place of the defaults
};

// Runs the items on one design (with --core auto: on each core from the smallest up, keeping the
// first that passes) and writes it: the field table or JSON on standard output with the cores
// tried, the build, the explanations (if asked) and the checks; each stop on standard error; the
// report file and the design file (if asked). Returns the exit status: 3 when a calculation stopped, 4 when
// no core passes or, under strict, a warning or error check fired, otherwise 0.
int runSingle(const PageSpec& page, DecimalSymbol symbol, const SingleOptions& options,
              const DesignItems& items, const BuildRequest& build, const BuildCatalogues& catalogues);

} // namespace varnesk::cli
