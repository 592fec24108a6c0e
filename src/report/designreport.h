#pragma once

#include "buildsheet.h"
#include "checks.h"
#include "explain.h"
#include "page.h"

#include <optional>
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
    const BuildSheet* build = nullptr;          // the transformer built, if it was
    const BuildSettings* buildSettings = nullptr;
};

// The design chain run over the page's sweep plan, from the given texts; nothing of them changes.
struct Sweep {
    std::vector<double> x;                             // values typed into the swept field, ascending
    std::vector<std::vector<std::optional<double>>> y; // per plotted result, per x; empty where it stopped
    std::optional<double> own;                         // the page's own value of the swept field
    std::string problem;                               // why there is no sweep, or empty
};
Sweep sweepDesign(const PageSpec& page, const FieldTexts& fields, DecimalSymbol symbol);

// The self-contained HTML5 report: requirements, results with their explanations, checks,
// stops and three inline SVG plots; screen and A4 print styles; no script and nothing fetched.
std::string designReport(const DesignRecord& record);

// A chain's steps explained from the texts the fields show now, without running it: each step's
// operands as shown and the text their value gives (in `text`). The first step that cannot be
// computed carries the stop and ends the list.
std::vector<StepExplanation> explainAsShown(const ResolvedChain& chain, const FieldTexts& fields,
                                            DecimalSymbol symbol);

// A stop's message, naming the field of an unreadable text.
std::string stopMessage(const PageSpec& page, const ChainStop& stop);

// "Varnesk 1.2.0"
std::string_view versionText();

} // namespace varnesk::report
