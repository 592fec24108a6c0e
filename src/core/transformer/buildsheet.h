#pragma once

#include "catalogue/buildparts.h"
#include "insulation/coordination.h"
#include "model/chain.h"
#include "model/checks.h"
#include "model/explain.h"
#include "model/page.h"
#include "physics/losses.h"
#include "transformer/buildsettings.h"
#include "transformer/buildstage.h"
#include "transformer/fit.h"
#include "transformer/gap.h"
#include "transformer/leakage.h"
#include "transformer/lossestimate.h"
#include "transformer/sheetquantities.h"
#include "transformer/windings.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// The transformer that the chosen parts and the core make: currents, wires, layers, fit.
struct BuildSheet {
    const CoreShape* core = nullptr;
    Insulation insulation = Insulation::margin;
    double busVoltage = 0;              // V at the lowest input
    double frequency = 0;               // kHz
    double skinDepth = 0;               // mm, copper at 100 °C
    double onTime = 0;                  // D, fraction of the period
    double secondaryTime = 0;           // Ds
    double capacitorRipple = 0;         // A RMS in the output capacitor
    std::vector<WindingBuild> windings; // in the order of windingKinds(): primary, secondary, auxiliary
    BuildFit fit;
    std::optional<BuildLosses> losses;         // once the windings are known
    bool complete = false;                     // every step ran
    std::optional<Stop> stop;                  // a step's, or the wire rule's: the quantity it was computing
    std::vector<StepExplanation> explanations; // every step run, in order
    std::vector<FiredCheck> checks;
    std::vector<std::pair<std::string_view, std::string>> texts; // every quantity: name, text
    // The input range: its operating points (once the fit ran), the one whose hot spot is the
    // highest, and the gap the core needs.
    std::vector<OperatingPoint> operatingPoints;
    std::optional<std::size_t> worst;
    std::optional<CoreGap> gap;
    // The windings' order, the primary's sections in psp, the leakage and the clamp (once the fit and
    // the operating points are known).
    Arrangement arrangement = Arrangement::ps;
    std::vector<SectionBuild> primarySections;
    std::optional<LeakageEstimate> leakage;
    std::optional<ClampDesign> clamp;
    std::optional<InsulationCoordination> insulationCoordination; // once the sheet is complete
};

// Whether every winding's layers, and so the build's breadth and height, can be counted.
inline bool layersCounted(const BuildSheet& sheet) {
    return std::ranges::all_of(sheet.windings, [](const WindingBuild& w) { return layersCounted(w); });
}

// The places in a plan's chains() of each chain, by what it works out. The build runs them in this
// order: the currents and the wires, the fit (of ps or psp), the loss estimate's explanation, the
// mains, the operating points and the gap's reluctances, the fringing of the gap, the leakage and
// the clamp. A page without an input range has no mains, points, fringing or clamp.
struct PlanChains {
    std::size_t currents = 0;    // the currents and the diameters the windings need
    std::size_t fit = 0;         // the fit of the windings one after the other (ps)
    std::size_t splitFit = 0;    // the fit with the primary in two sections (psp)
    std::size_t losses = 0;      // the loss estimate's explanation for ps
    std::size_t splitLosses = 0; // for psp
    std::optional<std::size_t> mains;
    std::optional<std::size_t> points; // both operating points and the gap's reluctances
    std::optional<std::size_t> fringing;
    std::optional<std::size_t> clamp;
    std::size_t leakage = 0;      // the leakage inductance of ps
    std::size_t splitLeakage = 0; // of psp
};

// The build sheet of a page: its quantities, formulas and checks, described once.
class BuildPlan {
  public:
    const PageSpec& page() const { return *page_; }
    // The quantities as fields: name, unit, meaning (the page's fields it reads come first).
    const PageSpec& sheet() const { return sheet_; }
    const std::vector<ResolvedChain>& chains() const { return resolved_; }
    // Where in chains() each chain is.
    const PlanChains& chainsByName() const { return chains_; }
    // The page's fields that the build reads: the first fields of sheet().
    std::span<const FieldSpec> pageFields() const { return {sheet_.fields.data(), pageFields_}; }

    // Builds the transformer from the page's texts (after verify) on a core, with wires of the
    // catalogue.
    BuildSheet build(const FieldTexts& page, DecimalSymbol symbol, const CoreShape& core,
                     std::span<const WireSize> wires, const BuildSettings& settings) const;

    // The plan of a page that has a build recipe; throws std::out_of_range for one without.
    static const BuildPlan& of(const PageSpec& page);
    // The plan of the page with the given stage around the transformer, or with none.
    static const BuildPlan& of(const PageSpec& page, const BuildStage* stage);
    const BuildStage* stage() const { return stage_; }

  private:
    friend BuildPlan makeBuildPlan(const PageSpec& page, const BuildStage* stage);
    const PageSpec* page_ = nullptr;
    const BuildRecipe* recipe_ = nullptr;
    const BuildStage* stage_ = nullptr;
    std::shared_ptr<const std::string> key_; // the sheet's key: the page's, then "-build"
    PageSpec sheet_;
    std::vector<ResolvedChain> resolved_;            // in the order of the build's run
    std::size_t pageFields_ = 0;                     // the first fields of the sheet are the page's
    std::shared_ptr<std::deque<std::string>> names_; // the operating points' quantities' names and meanings
    PlanChains chains_;
};

} // namespace varnesk
