/*
 * Finds the smallest core that a design works on by running the design on one core after another.
 * searchCores makes the choice and knows the design only through its `attempt` callback.
 * runCoreSearch adds the bookkeeping for runs that leave state behind, so that the last run is on
 * the core it keeps. designOnCore runs a design on one core with a copy of the page's texts, and
 * buildWithText does the same with one text replaced and the checks left aside.
 */
#include "design/coresearch.h"

#include "design/designrun.h"
#include "model/textcopy.h"

#include <algorithm>
#include <set>

namespace varnesk {

std::vector<const CoreShape*> coresBySize(std::span<const CoreShape> cores) {
    // The pointers lead into the caller's span, so the cores must outlive this order and a
    // CoreSearch made from it.
    std::vector<const CoreShape*> order;
    order.reserve(cores.size());
    for (const CoreShape& c : cores)
        order.push_back(&c);
    std::ranges::stable_sort(order, {}, [](const CoreShape* c) { return c->Ve; });
    return order;
}

namespace {

// Picks the texts whose condition is in `unchanged` (shared true) or is not (shared false). An
// empty set with false gives them all.
std::vector<std::string> textsOf(std::span<const FailureReason> reasons, bool shared,
                                 const std::set<std::string>& unchanged) {
    std::vector<std::string> texts;
    for (const FailureReason& r : reasons)
        if (unchanged.contains(r.condition) == shared)
            texts.push_back(r.text);
    return texts;
}

} // namespace

CoreSearch searchCores(std::span<const CoreShape> cores,
                       const std::function<std::vector<FailureReason>(const CoreShape&)>& attempt) {
    CoreSearch search;
    std::vector<std::vector<FailureReason>> reasons;
    for (const CoreShape* core : coresBySize(cores)) {
        reasons.push_back(attempt(*core));
        search.tried.push_back({core, textsOf(reasons.back(), false, {})});
        if (search.tried.back().passed()) {
            search.chosen = core;
            return search;
        }
    }
    if (reasons.empty())
        return search;
    // The conditions that fail on every core.
    std::set<std::string> unchanged;
    // Testing the first core's conditions is enough, as one that fails everywhere fails there too.
    // If core A fails flux and heat and the larger B only heat, then heat is unchanged, A keeps
    // flux, and B has nothing left and is chosen.
    for (const FailureReason& r : reasons.front())
        if (std::ranges::all_of(reasons, [&](const std::vector<FailureReason>& other) {
                return std::ranges::any_of(
                    other, [&](const FailureReason& o) { return o.condition == r.condition; });
            }))
            unchanged.insert(r.condition);
    if (unchanged.empty())
        return search;
    search.unchangedConditions.assign(unchanged.begin(), unchanged.end());
    std::size_t worded = 0; // whose words report the unchanged: the chosen core's, or the smallest's
    for (std::size_t i = 0; i < search.tried.size(); ++i) {
        search.tried[i].reasons = textsOf(reasons[i], false, unchanged);
        if (search.tried[i].passed()) {
            search.chosen = search.tried[i].core;
            // The first round tried every core; the larger ones go, so that the chosen core is
            // last.
            search.tried.resize(i + 1);
            worded = i;
            break;
        }
    }
    search.unchanged = textsOf(reasons[worded], true, unchanged);
    return search;
}

CoreSearchRun runCoreSearch(std::span<const CoreShape> cores, const CoreRuns& runs) {
    CoreSearchRun out;
    // The core of the latest run, compared by address, which spares a second run when the wanted
    // core was the last one tried.
    const CoreShape* last = nullptr;
    out.search = searchCores(cores, [&](const CoreShape& core) {
        last = &core;
        return runs.attempt(core);
    });
    const CoreSearch& search = out.search;
    const auto runOn = [&](const CoreShape& core) {
        if (&core != last && runs.run) {
            runs.run(core);
            last = &core;
        }
    };
    if (search.tried.empty())
        return out;
    if (runs.word && !search.unchangedConditions.empty()) {
        // The run comes before word(), so that the words are about the chosen core, or the
        // smallest when none was chosen.
        runOn(search.chosen ? *search.chosen : *search.tried.front().core);
        out.search.unchanged.clear();
        for (FailureReason& r : runs.word())
            if (std::ranges::find(search.unchangedConditions, r.condition) !=
                search.unchangedConditions.end())
                out.search.unchanged.push_back(std::move(r.text));
    }
    // With none chosen, the largest core is kept, and the run below leaves the caller's state on
    // it.
    out.kept = search.chosen ? search.chosen : search.tried.back().core;
    runOn(*out.kept);
    return out;
}

CoreTrial designOnCore(const PageSpec& page, const FieldTexts& start, DecimalSymbol symbol,
                       const CoreShape& core, std::span<const WireSize> wires, const BuildSettings& settings,
                       const CheckOptions& options) {
    CoreTrial trial;
    TextCopy texts(page, start);
    // The area is typed before the presses, so that the design is calculated with this core's Ae.
    typeCoreArea(texts, page, core, symbol);
    DesignSession session(page, symbol, texts);
    pressItems(session, DesignItems::designChooseVerify(page), nullptr, wires, settings);
    std::vector<FiredCheck> fired = session.checks(options);
    // The sheet only for a design that passes without the build: the dialog shows the page's own
    // parts built otherwise.
    const bool pagePasses = passes(fired, session.stops());
    if (session.stops().empty()) {
        session.build(core, wires, settings);
        if (pagePasses)
            trial.sheet = *session.sheet();
        // pagePasses was settled before the build, so these checks add to the reasons but do not
        // decide whether the sheet is kept.
        fired.insert(fired.end(), session.sheet()->checks.begin(), session.sheet()->checks.end());
    }
    trial.reasons = failureReasons(fired, session.stops());
    trial.failures = designFailures(page, fired, session.stops(), session.sheet());
    trial.texts = texts.take();
    return trial;
}

std::optional<BuildSheet> buildWithText(const PageSpec& page, const FieldTexts& start, DecimalSymbol symbol,
                                        std::string_view field, std::string_view text, const CoreShape& core,
                                        std::span<const WireSize> wires, const BuildSettings& settings) {
    TextCopy texts(page, start);
    texts.setText(page.id(field), text);
    DesignSession session(page, symbol, texts);
    pressItems(session, DesignItems::designChooseVerify(page), nullptr, wires, settings);
    if (!session.stops().empty())
        return std::nullopt;
    session.build(core, wires, settings);
    return *session.sheet();
}

} // namespace varnesk
