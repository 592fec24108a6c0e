#pragma once

#include "buildsheet.h"
#include "checks.h"
#include "explain.h"
#include "page.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnesk::report {

// A chain or choice that ended early.
struct ReportStop {
    std::string_view action; // "design", "verify", "choose"
    std::string_view field;  // the field it could not write
    std::string message;
};

// One design as it stands, with how it came about.
struct DesignRecord {
    const PageSpec& page;
    const FieldTexts& fields; // the final texts
    DecimalSymbol symbol;
    CheckOptions options;
    std::vector<StepExplanation> explanations; // the steps that ran, in order
    std::vector<ReportStop> stops;
    std::vector<FiredCheck> checks;
    Language language = Language::chinese; // of the captions, as the page shows them
    const BuildSheet* build = nullptr;     // the transformer built, if it was
    const BuildSettings* buildSettings = nullptr;
};

} // namespace varnesk::report
