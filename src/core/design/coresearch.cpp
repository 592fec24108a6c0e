#include "design/coresearch.h"

#include "design/designrun.h"
#include "model/textcopy.h"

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

CoreTrial designOnCore(const PageSpec& page, const FieldTexts& start, DecimalSymbol symbol,
                       const CoreShape& core, std::span<const WireSize> wires, const BuildSettings& settings,
                       const CheckOptions& options) {
    CoreTrial trial;
    TextCopy texts(page, start);
    typeCoreArea(texts, page, core, symbol);
    DesignSession session(page, symbol, texts);
    pressItems(session, DesignItems::designChooseVerify(page), nullptr, wires, settings);
    std::vector<FiredCheck> fired = session.checks(options);
    // The build only for a design that passes without it: the dialog shows the page's own parts
    // built otherwise.
    if (passes(fired, session.stops())) {
        session.build(core, wires, settings);
        trial.sheet = *session.sheet();
        fired.insert(fired.end(), trial.sheet.checks.begin(), trial.sheet.checks.end());
    }
    trial.reasons = failureReasons(fired, session.stops());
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
