#include "design/coresearch.h"

#include "design/session.h"
#include "model/choose.h"
#include "model/textcopy.h"
#include "number/numbertext.h"

#include <algorithm>

namespace varnesk {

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
    DesignSession session(page, symbol, texts);
    session.press("design");
    session.press(Action{Action::Kind::choose});
    session.press("verify");
    // A stop is listed with its own message, as the build dialog has always shown it.
    auto stopReason = [](const Stop& s) {
        return std::string(s.action) + " stopped at " + std::string(s.field) + ": " + s.message;
    };
    for (const Stop& s : session.stops())
        trial.reasons.push_back(stopReason(s));
    for (const FiredCheck& f : session.checks(options))
        if (f.level != CheckLevel::note)
            trial.reasons.push_back(checkReason(f));
    if (trial.reasons.empty()) {
        const Stop* stop = session.build(core, wires, settings);
        trial.sheet = *session.sheet();
        // The build's checks say more than a stop they explain (no turn across, so no layers).
        for (const FiredCheck& f : trial.sheet.checks)
            if (f.level != CheckLevel::note)
                trial.reasons.push_back(checkReason(f));
        if (stop)
            trial.reasons.push_back(stopReason(*stop));
    }
    trial.texts = texts.take();
    return trial;
}

std::optional<BuildSheet> buildWithText(const PageSpec& page, const FieldTexts& start, DecimalSymbol symbol,
                                        std::string_view field, std::string_view text, const CoreShape& core,
                                        std::span<const WireSize> wires, const BuildSettings& settings) {
    TextCopy texts(page, start);
    texts.setText(page.id(field), text);
    DesignSession session(page, symbol, texts);
    if (session.press("design") || session.press(Action{Action::Kind::choose}) || session.press("verify"))
        return std::nullopt;
    session.build(core, wires, settings);
    return *session.sheet();
}

} // namespace varnesk
