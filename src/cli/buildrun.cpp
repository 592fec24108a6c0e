#include "buildrun.h"

#include "numbertext.h"
#include "usageerror.h"

namespace varnesk::cli {

SingleItems parseSingleItems(const PageSpec& page, const std::vector<std::string>& items) {
    SingleItems out;
    for (const std::string& item : items) {
        if (item == buildWord) {
            if (out.buildAt)
                throw UsageError("build is pressed once in a design");
            out.buildAt = out.actions.size();
            continue;
        }
        out.actions.push_back(parseItem(page, item));
    }
    return out;
}

DesignRun runDesign(const PageSpec& page, DecimalSymbol symbol, const CheckOptions& checks, bool explain,
                    const SingleItems& items, const SavedDesign* start, const CoreShape* core, const BuildRequest& request,
                    const BuildCatalogues& catalogues) {
    DesignRun run(page, explain);
    if (start) {
        applyDesign(*start, run.texts);
        for (std::size_t i = 0; i < page.fields.size(); ++i)
            run.trace.setComputed(static_cast<FieldId>(i), start->computed[i]);
    } else {
        resetToDefaults(page, run.texts, symbol);
    }
    if (core)
        run.texts.setText(page.id("Ae"), writeNumber(core->Ae, symbol));
    for (std::size_t i = 0; i <= items.actions.size(); ++i) {
        if (items.buildAt == i && core) {
            run.sheet = BuildPlan::of(page).build(run.texts, symbol, *core, catalogues.wires, request.settings);
            if (run.sheet->stop)
                run.stops.push_back(Stop{buildWord, run.sheet->stop->quantity, run.sheet->stop->message,
                                         run.sheet->stop->operand});
        }
        if (i < items.actions.size())
            runAction(page, run.texts, items.actions[i], symbol, run.stops, &run.trace);
    }
    run.fired = runChecks(page, run.texts, symbol, checks, [&run](FieldId id) { return run.trace.computed(id); });
    if (run.sheet)
        run.fired.insert(run.fired.end(), run.sheet->checks.begin(), run.sheet->checks.end());
    return run;
}

std::vector<std::string> failures(const DesignRun& run) {
    std::vector<std::string> reasons;
    for (const FiredCheck& f : run.fired)
        if (f.level != CheckLevel::note)
            reasons.push_back(checkReason(f));
    for (const Stop& s : run.stops)
        reasons.push_back(std::string(s.action) + " stopped at " + std::string(s.field) + ": " +
                          messageNamingOperand(s.message, s.operand));
    return reasons;
}

} // namespace varnesk::cli
