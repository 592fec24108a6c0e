#pragma once

#include "action.h"
#include "buildsheet.h"
#include "checks.h"
#include "explain.h"

#include <string>
#include <vector>

namespace varnesk::cli {

// The transformer built in a run, for the report's "Transformer build" section.
struct ReportBuild {
    const BuildSheet* sheet = nullptr;
    const BuildSettings* settings = nullptr;
};

// Writes the design report of one run into `path`, atomically: the explanations of the steps
// that ran, the stops and the checks, as the other outputs show them. Throws report::WriteError.
void writeReportFile(const std::string& path, const PageSpec& page, const FieldTexts& texts,
                     DecimalSymbol symbol, const CheckOptions& options,
                     const std::vector<StepExplanation>& explanations, const std::vector<Stop>& stops,
                     const std::vector<FiredCheck>& checks, Language language, ReportBuild build = {});

} // namespace varnesk::cli
