#pragma once

#include "model/chain.h"
#include "model/checks.h"
#include "model/explain.h"
#include "model/fieldarray.h"
#include "model/page.h"
#include "transformer/buildsheet.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

struct CoreSearch;

// The word that checks the build in the circuit simulator.
inline constexpr std::string_view simulateWord = "simulate";

// One thing done in a session: a text typed into a field, or one of the page's buttons pressed.
struct Action {
    enum class Kind { setText, clear, chain, choose };
    Kind kind = Kind::clear;
    FieldId field = 0;                    // setText
    std::string text;                     // setText
    const ResolvedChain* chain = nullptr; // chain
};

// The words that press a page's buttons: "clear", then one per chain, with "choose" after the
// design whose results it reads.
std::vector<std::string_view> actionWords(const PageSpec& page);
// Every word of an action the page takes, the one list of them: its buttons' words, then build
// where the page has a build recipe.
std::vector<std::string_view> pageWords(const PageSpec& page);
// The button a word presses on the page, or nothing for a word the page lacks.
std::optional<Action> findAction(const PageSpec& page, std::string_view word);

// What a design asks of its transformer's build: the core, by its name in the core catalogue
// (empty: none chosen yet), and the settings (insulation, arrangement, enamel, material and every
// number setting). The settings' check options are the session's own at each build.
struct BuildChoice {
    std::string core;
    BuildSettings settings;
};

// What the circuit simulator made of a build, in figures the core keeps (the simulator is built
// apart from it): each operating point's figures, simulated beside calculated, or why none were.
struct SimulatedFigure {
    std::string key; // as JSON names it: "Ipk"
    double simulated = 0;
    double calculated = 0;
};
struct SimulatedPoint {
    std::string point; // "low line"
    std::vector<SimulatedFigure> figures;
};
struct SimulationRecord {
    std::vector<SimulatedPoint> points; // in the order run; none when it was not simulated
    std::optional<std::string> failure; // why it was not simulated
    std::vector<FiredCheck> checks;     // what the simulator finds otherwise
};

// The build looked at beside the page: on a copy of the page designed, chosen and verified with
// its core's Ae, or on the page's texts as they stand. It is kept apart from the actions' build
// (sheet()), so that the page's checks stay the page's own.
struct ShownBuild {
    std::optional<BuildSheet> sheet;           // none until a core is picked
    bool onCopy = true;                        // built on a copy designed on the core
    std::vector<std::string> reasons;          // why the design on the copy fails, worded for a person
    std::shared_ptr<const CoreSearch> search;  // the last search for the smallest core that fits, or null
    std::optional<SimulationRecord> simulated; // the last simulation that ended on the sheet, or none
};

// One calculation session on a page, the one record of what was done on it:
//  - the page's texts (its own, or kept elsewhere such as a batch's reused array);
//  - which results hold values that its actions computed or that were typed since the start or
//    the last clear, so that a "0" no calculation wrote is not judged by the checks;
//  - the stops of its actions, each step they ran when explaining, and the transformer built;
//  - what the design is judged by and built with: the check parameters and the build choice;
//  - the build shown beside the page, with the search for its core.
// Typical use:
//   DesignSession s(psrPage(), symbol);
//   s.setText(psrPage().id("Vo"), "12");
//   s.press("design");              // null, or the stop
//   s.computed(psrPage().id("n"));  // true
//   s.checks(options);              // the checks that fire, skipping what was not computed
class DesignSession {
  public:
    // A session over texts of its own, at the page's defaults.
    DesignSession(const PageSpec& page, DecimalSymbol symbol);
    // A session over texts kept elsewhere, taken as they stand; they must outlive it.
    DesignSession(const PageSpec& page, DecimalSymbol symbol, FieldTexts& texts);

    const PageSpec& page() const { return *page_; }
    FieldTexts& texts() { return *texts_; }
    const FieldTexts& texts() const { return *texts_; }
    DecimalSymbol symbol() const { return symbol_; }
    // The symbol the next actions read and write with, as when the regional settings change.
    void setSymbol(DecimalSymbol symbol) { symbol_ = symbol; }

    // Whether the steps that the actions run are explained (explanations()); off at first.
    bool explaining() const { return explaining_; }
    void setExplaining(bool on) { explaining_ = on; }

    // Types a text into a field; a result typed counts as computed until a clear.
    void setText(FieldId field, std::string_view text);

    // Carries out an action. Returns its stop, or null when it ran to its end; the pointer is
    // valid until the next action or restart.
    const Stop* press(const Action& action);
    // The same for the button of a word; throws std::invalid_argument for a word the page lacks.
    const Stop* press(std::string_view word);
    // Explains each chain that has a computed result, step by step from the texts as they stand,
    // writing nothing (what a page shows, explained after the fact): the steps go to
    // explanations(), a step that cannot be computed from them to stops().
    void explainShown();
    // Builds the transformer of the texts as they stand on `core` (the page must have a build
    // plan); the sheet is kept until the next build or restart. Returns its stop, or null.
    const Stop* build(const CoreShape& core, std::span<const WireSize> wires, const BuildSettings& settings);
    // The same with the session's build settings and check options.
    const Stop* build(const CoreShape& core, std::span<const WireSize> wires);
    // Builds as build() does once every result of the page that the build reads holds a value of
    // the design (computed or typed, see computed()); otherwise builds nothing, keeps no sheet and
    // stops at the first result missing, naming the actions that compute the missing ones.
    const Stop* buildOnResults(const CoreShape& core, std::span<const WireSize> wires,
                               const BuildSettings& settings);

    // The values the checks compare with: each check parameter at its default until set.
    CheckOptions& checkOptions() { return checkOptions_; }
    const CheckOptions& checkOptions() const { return checkOptions_; }
    // The core and settings the design's transformer is built with.
    BuildChoice& buildChoice() { return buildChoice_; }
    const BuildChoice& buildChoice() const { return buildChoice_; }
    // The build shown beside the page; its sheet points into the catalogue it was built from,
    // which its keeper drops it before.
    ShownBuild& shownBuild() { return shownBuild_; }
    const ShownBuild& shownBuild() const { return shownBuild_; }
    // The build choice's settings, judged by the session's check options.
    BuildSettings buildSettings() const;

    // Whether a field holds a value of the design: an input, or a result computed or typed since
    // the start or the last clear.
    bool computed(FieldId field) const {
        return computed_[field] || page_->field(field).kind == FieldKind::input;
    }
    // Marks a result as computed or not, as a saved design's list of computed results says.
    void setComputed(FieldId field, bool computed) { computed_[field] = computed; }

    // The results that the last action wrote, in order.
    const std::vector<FieldId>& written() const { return written_; }
    // The stops of the actions, in order.
    const std::vector<Stop>& stops() const { return stops_; }
    // When explaining: every step that the actions ran, in order.
    const std::vector<StepExplanation>& explanations() const { return explanations_; }
    // The last build, or null.
    const BuildSheet* sheet() const { return sheet_ ? &*sheet_ : nullptr; }

    // The page's checks that fire on the texts as they stand, skipping results not computed,
    // then the last build's.
    std::vector<FiredCheck> checks(const CheckOptions& options) const;
    // The same with the session's check options.
    std::vector<FiredCheck> checks() const { return checks(checkOptions_); }
    // Only which of the page's checks fire, without their messages (see findFiringChecks).
    void findFiring(const CheckOptions& options, std::vector<const CheckSpec*>& firing,
                    std::vector<double>& scratch) const;

    // Forgets what the actions did: nothing computed or written, no stops, explanations or
    // build. The texts, the check options, the build choice and the build shown stay as they are.
    void restart();

  private:
    const Stop* addStop(ChainOutcome outcome);

    const PageSpec* page_;
    std::unique_ptr<FieldArray> own_; // the texts, unless kept elsewhere
    FieldTexts* texts_;
    DecimalSymbol symbol_;
    bool explaining_ = false;
    std::vector<bool> computed_;
    std::vector<FieldId> written_;
    std::vector<Stop> stops_;
    std::vector<StepExplanation> explanations_;
    std::optional<BuildSheet> sheet_;
    CheckOptions checkOptions_;
    BuildChoice buildChoice_;
    ShownBuild shownBuild_;
};

} // namespace varnesk
