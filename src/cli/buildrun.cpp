/*
 * Turns a command line's items into one finished design. parseItems sorts the items into actions
 * and marks where build falls among them; runDesign fills a page's texts, sets up a session over
 * them, presses the items and collects the checks that fired. The session works on the texts held
 * beside it in DesignRun, so the two are handed over together.
 */
#include "buildrun.h"

#include "usageerror.h"
#include "utf8text.h"

#include <algorithm>

namespace varnesk::cli {

DesignItems parseItems(const PageSpec& page, const std::vector<std::string>& items,
                       std::vector<Action>* sets) {
    DesignItems out;
    const std::vector<std::string_view> words = pageWords(page);
    const bool takesBuild = std::ranges::find(words, buildWord) != words.end();
    for (const std::string& item : items) {
        if (takesBuild && item == buildWord) {
            if (out.buildAt)
                throw UsageError("build is pressed once in a design");
            // The position is the number of actions before it: "design choose verify build" gives
            // 3.
            out.buildAt = out.actions.size();
            continue;
        }
        if (takesBuild && item == simulateWord) {
#if !VARNESK_WITH_SIMULATION
            throw UsageError(notInThisBuild(simulateWord));
#endif
            if (sets)
                throw UsageError(
                    "simulate checks one design's build in the circuit simulator: it does not run "
                    "in --batch or --sweep");
            if (!out.buildAt)
                throw UsageError(
                    "simulate checks the build in the circuit simulator: give build before simulate");
            if (out.simulate)
                throw UsageError("simulate is pressed once in a design");
            out.simulate = true;
            continue;
        }
        Action action = parseItem(page, item);
        if (sets && action.kind == Action::Kind::setText) {
            // With `sets`, NAME=TEXT items never enter out.actions, so a non-empty list means that
            // a word came earlier.
            if (!out.actions.empty())
                throw UsageError("'" + validUtf8(item) +
                                 "' after a word: the NAME=TEXT items set every design before its words run, "
                                 "so give them first");
            sets->push_back(std::move(action));
            continue;
        }
        out.actions.push_back(std::move(action));
    }
    return out;
}

DesignRun runDesign(const PageSpec& page, DecimalSymbol symbol, const CheckOptions& checks, bool explain,
                    const DesignItems& items, const SavedDesign* start, const CoreShape* core,
                    const BuildRequest& request, const BuildCatalogues& catalogues) {
    auto texts = std::make_unique<FieldArray>(page);
    if (start)
        applyDesign(*start, *texts);
    else
        resetToDefaults(page, *texts, symbol);
    // Taken before the move below: braces initialise left to right, so `texts` is already null
    // when the session is built.
    FieldArray& kept = *texts;
    DesignRun run{std::move(texts), DesignSession(page, symbol, kept), {}};
    DesignSession& session = run.session;
    session.setExplaining(explain);
    session.checkOptions() = checks;
    session.buildChoice() = {core ? core->name : request.core, request.settings};
    // Restored before the items run, so the closing checks know which saved results were computed
    // even where no action writes them again.
    if (start)
        for (std::size_t i = 0; i < page.fields.size(); ++i)
            session.setComputed(static_cast<FieldId>(i), start->computed[i]);
    if (core && request.coreTypesArea)
        typeCoreArea(session.texts(), page, *core, symbol);
    pressItems(session, items, core, catalogues.wires, request.settings);
    run.fired = session.checks(checks);
    return run;
}

} // namespace varnesk::cli
