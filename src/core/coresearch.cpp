/*
 * Finds the smallest core, by volume, on which a page's design works. searchCores takes the trial
 * as a callback and stops at the first core that passes; designOnCore is a trial that runs design,
 * choice, verification and build on a copy of the texts, leaving the caller's page untouched.
 */
#include "coresearch.h"

#include "choose.h"
#include "numbertext.h"
#include "textcopy.h"

#include <algorithm>

namespace varnesk {

// The pointers refer into cores, which must outlive the result. Cores of equal volume keep their
// given order, so the choice is repeatable.
std::vector<const CoreShape*> coresBySize(std::span<const CoreShape> cores) {
    std::vector<const CoreShape*> order;
    order.reserve(cores.size());
    for (const CoreShape& c : cores)
        order.push_back(&c);
    std::ranges::stable_sort(order, {}, [](const CoreShape* c) { return c->Ve; });
    return order;
}

CoreSearch searchCores(std::span<const CoreShape> cores,
                       const std::function<std::vector<std::string>(const CoreShape&)>& attempt) {
    CoreSearch search;
    for (const CoreShape* core : coresBySize(cores)) {
        search.tried.push_back({core, attempt(*core)});
        if (search.tried.back().passed()) {
            search.chosen = core;
            break;
        }
    }
    return search;
}

std::string checkReason(const FiredCheck& fired) {
    return std::string(fired.id) + " (" + std::string(levelName(fired.level)) + "): " + fired.message;
}

CoreTrial designOnCore(const PageSpec& page, const FieldTexts& start, DecimalSymbol symbol,
                       const CoreShape& core, std::span<const WireSize> wires, const BuildSettings& settings,
                       const CheckOptions& options) {
    CoreTrial trial;
    TextCopy texts(page, start);
    texts.setText(page.id("Ae"), writeNumber(core.Ae, symbol));
    // Marks the fields written by this trial; the checks skip other computed fields, whose texts
    // come from start and may belong to another core.
    std::vector<bool> computed(page.fields.size(), false);
    auto note = [&](std::string_view action, const ChainOutcome& o) {
        for (FieldId id : o.written)
            computed[id] = true;
        if (o.stop)
            trial.reasons.push_back(std::string(action) + " stopped at " +
                                    std::string(page.field(o.stop->field).name) + ": " + o.stop->message);
    };
    // Each stage reads what the one before wrote. A stop does not end the trial, so the reasons
    // can name several failures.
    note("design", page.chain("design")->run(texts, symbol));
    note("choose", chooseParts(page, texts, symbol));
    note("verify", page.chain("verify")->run(texts, symbol));
    for (const FiredCheck& f :
         runChecks(page, texts, symbol, options, [&](FieldId id) { return computed[id]; }))
        if (f.level != CheckLevel::note)
            trial.reasons.push_back(checkReason(f));
    // The build is tried only on a design with no reason against it; otherwise sheet keeps its
    // default value.
    if (trial.reasons.empty()) {
        trial.sheet = BuildPlan::of(page).build(texts, symbol, core, wires, settings);
        // The build's checks say more than a stop they explain (no turn across, so no layers).
        for (const FiredCheck& f : trial.sheet.checks)
            if (f.level != CheckLevel::note)
                trial.reasons.push_back(checkReason(f));
        if (trial.sheet.stop)
            trial.reasons.push_back("build stopped at " + std::string(trial.sheet.stop->field) + ": " +
                                    trial.sheet.stop->message);
    }
    trial.texts = texts.take();
    return trial;
}

// Any stop before the build gives nothing, and the || chain skips the later stages. Checks are not
// run here, so a returned sheet does not mean that the page's checks pass.
std::optional<BuildSheet> buildWithText(const PageSpec& page, const FieldTexts& start, DecimalSymbol symbol,
                                        std::string_view field, std::string_view text, const CoreShape& core,
                                        std::span<const WireSize> wires, const BuildSettings& settings) {
    TextCopy texts(page, start);
    texts.setText(page.id(field), text);
    if (page.chain("design")->run(texts, symbol).stop || chooseParts(page, texts, symbol).stop ||
        page.chain("verify")->run(texts, symbol).stop)
        return std::nullopt;
    return BuildPlan::of(page).build(texts, symbol, core, wires, settings);
}

} // namespace varnesk
