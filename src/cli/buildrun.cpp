#include "buildrun.h"

#include "number/numbertext.h"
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
                    const SingleItems& items, const SavedDesign* start, const CoreShape* core,
                    const BuildRequest& request, const BuildCatalogues& catalogues) {
    auto texts = std::make_unique<FieldArray>(page);
    if (start)
        applyDesign(*start, *texts);
    else
        resetToDefaults(page, *texts, symbol);
    FieldArray& kept = *texts;
    DesignRun run{std::move(texts), DesignSession(page, symbol, kept), {}};
    DesignSession& session = run.session;
    session.setExplaining(explain);
    if (start)
        for (std::size_t i = 0; i < page.fields.size(); ++i)
            session.setComputed(static_cast<FieldId>(i), start->computed[i]);
    if (core)
        session.texts().setText(page.id("Ae"), writeNumber(core->Ae, symbol));
    for (std::size_t i = 0; i <= items.actions.size(); ++i) {
        if (items.buildAt == i && core)
            session.build(*core, catalogues.wires, request.settings);
        if (i < items.actions.size())
            session.press(items.actions[i]);
    }
    run.fired = session.checks(checks);
    return run;
}

std::vector<std::string> failures(const DesignRun& run) {
    std::vector<std::string> reasons;
    for (const FiredCheck& f : run.fired)
        if (f.level != CheckLevel::note)
            reasons.push_back(checkReason(f));
    for (const Stop& s : run.session.stops())
        reasons.push_back(s.sentence());
    return reasons;
}

} // namespace varnesk::cli
