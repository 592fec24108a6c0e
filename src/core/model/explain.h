#pragma once

#include "model/chain.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

class PageSpec;

// One step as a chain ran it: its formula, the operand texts it read and what it wrote, or why
// it stopped.
struct StepExplanation {
    std::string_view action; // the chain's word: "design", "verify"
    const Step* step = nullptr;
    FieldId field = 0;                 // the result field
    std::vector<std::string> operands; // texts as read, in the step's operand order
    std::optional<std::string> text;   // the text written
    std::optional<Stop> stop;          // or why the step stopped its chain

    std::string formula(FormulaStyle style = FormulaStyle::plain) const { return step->formulaText(style); }
    // The formula with the operand texts in place of the field names.
    std::string formulaWithTexts(FormulaStyle style = FormulaStyle::table) const;
};

// A step of the chain with the operand texts that the fields hold now, before it computes.
StepExplanation stepWithTexts(const ResolvedChain& chain, std::size_t step, const FieldTexts& fields);

// Runs a chain as ResolvedChain::run does, writing the same texts, and appends an explanation
// of each step that ran, the stopping one included.
ChainOutcome runExplained(const ResolvedChain& chain, FieldTexts& fields, DecimalSymbol symbol,
                          std::vector<StepExplanation>& explanations);

// "Ipeak = 2 × Io × Kt / n / C = 2 × 0.45 × 2 / 3.19548872180451 / 0.9 = 0.625882352941177 A",
// or with the reason in place of the text for the step that stopped.
std::string explanationLine(const PageSpec& page, const StepExplanation& e);

// A chain's steps explained from the texts the fields show now, without running it: each step's
// operands as shown and the text their value gives (in `text`). The first step that cannot be
// computed carries the stop and ends the list.
std::vector<StepExplanation> explainAsShown(const ResolvedChain& chain, const FieldTexts& fields,
                                            DecimalSymbol symbol);

} // namespace varnesk
