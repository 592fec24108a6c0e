#pragma once

#include "chain.h"
#include "decimalsymbol.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnesk {

class PageSpec;

// Reads the design results that a page's rule for choosing parts needs and collects the parts
// it chooses; nothing is written until the rule has chosen every part, so a rule that stops
// leaves the page as it was.
class PartsChooser {
  public:
    PartsChooser(const PageSpec& page, const FieldTexts& fields, DecimalSymbol symbol);

    // The field's number; an unreadable text stops the choice, naming the field.
    double read(std::string_view name);
    // A chosen part, written with writeNumber when the rule is done.
    void choose(std::string_view name, double value);
    // Ends the choice: the part in `field` cannot be chosen, for the reason given.
    [[noreturn]] void fail(std::string_view field, const std::string& reason);

    const std::vector<std::pair<FieldId, double>>& chosen() const { return chosen_; }

  private:
    const PageSpec& page_;
    const FieldTexts& fields_;
    DecimalSymbol symbol_;
    std::vector<std::pair<FieldId, double>> chosen_;
};

// A page's rule: reads design results, chooses the verification panel's parts.
using PartsRule = void (*)(PartsChooser& chooser);

// Runs the page's rule: every chosen part written into its field, or a stop (step 0, the field
// named) with nothing written.
ChainOutcome chooseParts(const PageSpec& page, FieldTexts& fields, DecimalSymbol symbol);

// Buildable values.
namespace parts {

// The E96 series (1 % resistors): 96 values a decade, 1.00 to 9.76.
// The value nearest to `value` on a logarithmic scale (the series is spaced so), or below/above.
double e96Nearest(double value);
double e96AtOrAbove(double value);
double e96AtOrBelow(double value);

// `value` rounded to `digits` significant digits (the nearest such decimal).
double significant(double value, int digits);

// Whole turns for a turns ratio and the primary turns it needs: the smallest secondary count
// from `firstSecondary` (at least 1) whose primary, round(ratio × secondary), is at least
// `primaryNeeded`. Returns {primary, secondary}, or nothing for a ratio or need that no whole
// count below a million meets.
std::optional<std::pair<double, double>> wholeTurns(double ratio, double primaryNeeded,
                                                    double firstSecondary = 1);

} // namespace parts

} // namespace varnesk
