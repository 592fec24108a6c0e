// The build plan of a page: its sheet composed of the quantities, chains and checks of the transformer
// and its stage, and the build that runs them on a core.

#include "transformer/buildsheet.h"

#include "number/numbertext.h"
#include "transformer/insulationsheet.h"
#include "transformer/sheetrun.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace varnesk {

using namespace sheet;

// Builds the sheet as a page specification of its own. The plan keeps plain pointers to the page,
// the recipe and the stage, so these must outlive it. Fields have to be in place before the chains
// and checks that name them are resolved, so the two resolving loops must stay at the end.
BuildPlan makeBuildPlan(const PageSpec& page, const BuildStage* stage) {
    if (!page.buildRecipe)
        throw std::out_of_range("page " + std::string(page.key) + " has no build sheet");
    const BuildRecipe& recipe = page.buildRecipe();
    BuildPlan plan;
    plan.page_ = &page;
    plan.recipe_ = &recipe;
    plan.stage_ = stage;
    // The key and the composed names sit behind shared pointers, so views of their characters stay
    // valid when the plan is moved into the map.
    plan.key_ = std::make_shared<const std::string>(std::string(page.key) + "-build");
    plan.names_ = std::make_shared<std::deque<std::string>>();
    PageSpec& s = plan.sheet_;
    s.key = *plan.key_;
    s.title = "Build";
    // The page's fields the sheet reads, copied from the page.
    for (std::string_view name : recipe.pageFields) {
        FieldSpec f = page.field(page.id(name));
        f.kind = FieldKind::input;
        s.fields.push_back(f);
    }
    // The page's fields take the first ids, 0 to pageFields_ − 1; build() relies on it when it
    // copies their texts by index.
    plan.pageFields_ = s.fields.size();
    addInputQuantities(s);
    addLossQuantities(s, *plan.names_);
    addCurrentQuantities(s, recipe);
    addResultQuantities(s, *plan.names_);
    PlanChains& a = plan.chains_;
    std::vector<Step> firstSteps = recipe.currents;
    addWireSteps(firstSteps, recipe.frequency);
    // An index is taken just before its chain is appended; with the two lines swapped it would
    // point one past the chain.
    a.currents = s.chains.size();
    s.chains.push_back(Chain{buildWord, std::move(firstSteps)});
    a.fit = s.chains.size();
    s.chains.push_back(Chain{buildWord, fitSteps(Arrangement::ps)});
    a.losses = s.chains.size();
    s.chains.push_back(Chain{buildWord, lossSteps(recipe, Arrangement::ps)});
    s.checks = recipe.checks;
    addFitChecks(s.checks);
    addLossChecks(s.checks);
    // The indices below are read from the current number of chains, so they hold with or without
    // the chains of a stage.
    if (stage)
        stage->declarePoints(s, recipe, *plan.names_, a);
    addLeakageQuantities(s);
    a.splitFit = s.chains.size();
    s.chains.push_back(Chain{buildWord, fitSteps(Arrangement::psp)});
    a.splitLosses = s.chains.size();
    s.chains.push_back(Chain{buildWord, lossSteps(recipe, Arrangement::psp)});
    a.leakage = s.chains.size();
    s.chains.push_back(leakageChain(Arrangement::ps));
    a.splitLeakage = s.chains.size();
    s.chains.push_back(leakageChain(Arrangement::psp));
    if (stage)
        stage->declareClamp(s, a);
    for (CheckSpec& c : s.checks) {
        for (std::string_view name : c.fields)
            c.fieldIds.push_back(s.id(name));
        for (std::string_view name : c.parameters)
            c.parameterIds.push_back(findCheckParameter(name).value());
    }
    // Resolved in the order of s.chains, so one index from PlanChains serves both lists.
    for (const Chain& c : s.chains)
        plan.resolved_.emplace_back(s, c);
    return plan;
}

const BuildPlan& BuildPlan::of(const PageSpec& page) {
    if (!page.buildRecipe)
        throw std::out_of_range("page " + std::string(page.key) + " has no build sheet");
    return of(page, page.buildRecipe().stage);
}

const BuildPlan& BuildPlan::of(const PageSpec& page, const BuildStage* stage) {
    // Made once a page and stage, on first use; the plans live as long as the program.
    static std::mutex guard;
    // References into a std::map survive later insertions, so a returned plan stays valid. The
    // lock is held while a plan is made: no step of making one may ask for a plan again, since the
    // mutex is not recursive.
    static std::map<std::pair<const PageSpec*, const BuildStage*>, BuildPlan> plans;
    const std::scoped_lock lock(guard);
    const std::pair key{&page, stage};
    if (const auto found = plans.find(key); found != plans.end())
        return found->second;
    return plans.emplace(key, makeBuildPlan(page, stage)).first->second;
}

BuildSheet BuildPlan::build(const FieldTexts& page, DecimalSymbol symbol, const CoreShape& core,
                            std::span<const WireSize> wires, const BuildSettings& settings) const {
    BuildSheet out;
    out.core = &core;
    out.insulation = settings.insulation;
    out.arrangement = settings.arrangement;
    const bool split = settings.arrangement == Arrangement::psp;
    const PageSpec& s = sheet_;
    SheetTexts texts(s.fields.size());
    std::vector<bool> written(s.fields.size(), false);
    for (std::size_t i = 0; i < pageFields_; ++i)
        texts.setText(static_cast<FieldId>(i), page.text(page_->id(s.fields[i].name)));
    out.windings.resize(windingKinds().size());
    const sheet::SheetRun r(s, texts, written, symbol, out);
    for (const BuildParameter& p : buildParameters())
        r.set(p.name, settings.*p.value);
    // Must follow the loop over the parameters, which has just written the margin of the settings.
    if (settings.insulation == Insulation::tiw)
        r.set("margin", 0);
    r.set("Tw", 100);
    r.set("breadth", core.breadth);
    r.set("height", core.height);
    r.set("MLT", core.meanTurn);

    const PlanChains& c = chains_;
    // Order matters: the wire choice needs the diameters from this chain, and the fit chain needs
    // the wires chosen. When the currents fail, both are skipped.
    if (r.run(resolved_[c.currents])) {
        sheet::chooseWires(r, wires, settings);
        if (!out.stop)
            out.complete = r.run(resolved_[split ? c.splitFit : c.fit]);
    }

    const BuildRecipe& recipe = *recipe_;
    const bool hasValleys = s.find("Iv").has_value();
    // Where not one turn fits across the bobbin, the windings have no real layers to lose power in.
    const bool layered = out.complete && std::ranges::all_of(windingKinds(), [&](const WindingKind& w) {
                             return r.read(w.perLayer) >= 1;
                         });
    if (layered)
        sheet::estimateLosses(r, recipe, hasValleys, core, settings,
                              resolved_[split ? c.splitLosses : c.losses]);
    // Runs for a complete fit, a stage that declared points, and no stop so far. A wire choice
    // that failed has set out.stop and ends the work here.
    if (out.complete && stage_ && c.points && !out.stop)
        stage_->runPoints(r, recipe, resolved_[*c.mains], resolved_[*c.points], resolved_[*c.fringing], core,
                          settings, layered);
    // The leakage, like the losses, needs windings of real layers.
    if (layered && !out.stop && sheet::buildLeakage(r, resolved_[split ? c.splitLeakage : c.leakage]) &&
        stage_ && c.clamp)
        stage_->runClamp(r, resolved_[*c.clamp]);
    // Runs after the last chain, so that the checks see the final texts and the flags of the
    // fields written.
    out.checks = runChecks(s, texts, symbol, settings.checks, [&](FieldId id) { return written[id]; });
    coordinateSheetInsulation(out, settings, symbol);
    for (std::size_t i = 0; i < s.fields.size(); ++i)
        out.texts.emplace_back(s.fields[i].name, texts.text(static_cast<FieldId>(i)));

    // Read back from the texts, so the sheet's numbers agree with what its texts show.
    out.busVoltage = r.read("Vbus");
    out.frequency = r.read(recipe.frequency);
    out.skinDepth = r.read("delta");
    out.onTime = r.read("D");
    out.secondaryTime = r.read("Ds");
    out.capacitorRipple = r.read("Icrms");
    sheet::readWindings(r, hasValleys, core);
    sheet::readFit(r, core);
    return out;
}

} // namespace varnesk
