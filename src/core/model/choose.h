#pragma once

#include "model/chain.h"
#include "number/decimalsymbol.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnesk {

class PageSpec;

// Buildable values.
namespace parts {

// The E96 series (1 % resistors): 96 values a decade, 1.00 to 9.76.
// The value nearest to `value` on a logarithmic scale (the series is spaced so), or the least at
// or above it.
double e96Nearest(double value);
double e96AtOrAbove(double value);

// Whole turns for a turns ratio and the primary turns it needs: the smallest secondary count
// from `firstSecondary` (at least 1) whose primary, round(ratio × secondary), is at least
// `primaryNeeded` and at least 1. Returns {primary, secondary}, or nothing for a ratio or need
// that no whole count below a million meets.
std::optional<std::pair<double, double>> wholeTurns(double ratio, double primaryNeeded,
                                                    double firstSecondary = 1);

// How many secondary turn counts the search for fitting turns tries, from the fewest that reach
// the primary turns needed: far more than any winding that can be built needs, and few enough
// that a design with no fitting turns is answered at once.
inline constexpr int turnCandidates = 1000;

// The search for whole turns that fit: in order of secondary turns, from the fewest that reach
// the primary turns needed (wholeTurns), the first pair for which `fits(primary, secondary)`
// holds, trying at most turnCandidates counts.
struct TurnsFound {
    std::optional<std::pair<double, double>> turns; // {primary, secondary}
    bool reached = false; // some count below a million reaches the primary turns needed
    double firstSecondary = 0, lastSecondary = 0; // the counts tried, when reached
};
template <class Fits> TurnsFound fittingTurns(double ratio, double primaryNeeded, Fits fits) {
    TurnsFound found;
    auto turns = wholeTurns(ratio, primaryNeeded);
    if (!turns)
        return found;
    found.reached = true;
    found.firstSecondary = turns->second;
    for (int tried = 0; turns && tried < turnCandidates; ++tried) {
        found.lastSecondary = turns->second;
        if (fits(turns->first, turns->second)) {
            found.turns = turns;
            return found;
        }
        turns = wholeTurns(ratio, primaryNeeded, turns->second + 1);
    }
    return found;
}

// Why fittingTurns found none that reached the primary turns: "no whole turns from zNs = 28 to
// 1027 keep zBm within the flux limit Bm".
std::string noFittingTurns(const TurnsFound& found, std::string_view flux, std::string_view limit);

} // namespace parts

// Reads the design results that a page's rule for choosing parts needs and collects the parts
// it chooses; nothing is written until the rule has chosen every part, so a rule that stops
// leaves the page as it was.
//
// The rule weighs candidate parts with the page's own steps: it sets trial texts, written as a
// chain writes them, and computes steps of the design or verification chain over them, each
// step reading its operands from the texts as the chain would. The trial texts lie over the
// page's texts and never reach them.
class PartsChooser {
  public:
    PartsChooser(const PageSpec& page, const FieldTexts& fields, DecimalSymbol symbol);
    ~PartsChooser();
    PartsChooser(const PartsChooser&) = delete;
    PartsChooser& operator=(const PartsChooser&) = delete;

    // The field's number on the page; an unreadable text stops the choice, naming the field.
    double read(std::string_view name);
    // A chosen part, written with writeNumber when the rule is done.
    void choose(std::string_view name, double value);
    // Ends the choice: the part in `field` cannot be chosen, for the reason given.
    [[noreturn]] void fail(std::string_view field, const std::string& reason);

    // Sets the trial text of a field to the number text of `value`, and returns the number that
    // text reads as.
    double trySet(std::string_view name, double value);
    // Sets the trial text of a field to the trial text of another.
    void tryText(std::string_view name, std::string_view from);
    // Drops the trial text of a field: the page's shows through again.
    void untry(std::string_view name);
    // Computes the step of the chain `action` that writes `field` over the trial texts, sets
    // the field's trial text to the result as the chain would write it, and returns the number
    // that text reads as; or the stop of the step.
    struct Computed {
        double value = 0;
        std::optional<Stop> stop;
    };
    Computed compute(std::string_view action, std::string_view field);
    // The same, ending the choice of `part` when the step cannot be computed.
    double computeFor(std::string_view part, std::string_view action, std::string_view field);

    // The inductance to choose: Lp to 3 significant digits, set as the trial text of zLp. One at
    // or below zero stops the choice.
    double chooseInductance();
    // The search for whole turns that fit (parts::fittingTurns) over the design's n and Np: each
    // candidate is set as the trial texts of zNp and zNs, and zn computed from them, before
    // `fits()` weighs it.
    template <class Fits> parts::TurnsFound searchTurns(Fits fits) {
        return parts::fittingTurns(read("n"), read("Np"), [&](double zNp, double zNs) {
            trySet("zNp", zNp);
            trySet("zNs", zNs);
            computeFor("zNs", "verify", "zn");
            return fits();
        });
    }
    // Chooses the turns found and the feedback turns zNf: the design's Nf for the chosen
    // secondary turns, to whole turns (at least 1). When the search found none, the choice
    // stops at zNs, saying why: none reached Np, or none kept `flux` within `limit`.
    void chooseTurns(const parts::TurnsFound& found, std::string_view flux, std::string_view limit);
    // Chooses the E96 value nearest to the design's resistor `from`; one at or below zero stops
    // the choice.
    void chooseNearestResistor(std::string_view part, std::string_view from);

    const std::vector<std::pair<FieldId, double>>& chosen() const { return chosen_; }

  private:
    class Trial;
    const PageSpec& page_;
    const FieldTexts& fields_;
    DecimalSymbol symbol_;
    std::unique_ptr<Trial> trial_;
    std::vector<std::pair<FieldId, double>> chosen_;
};

// A page's rule: reads design results, chooses the verification panel's parts.
using PartsRule = void (*)(PartsChooser& chooser);

// Runs the page's rule: every chosen part written into its field, or a stop ("choose", the field
// named) with nothing written.
ChainOutcome chooseParts(const PageSpec& page, FieldTexts& fields, DecimalSymbol symbol);

// The word that presses the choice of parts; its stops name it.
inline constexpr std::string_view chooseWord = "choose";

} // namespace varnesk
