#include "design/designrun.h"

#include "model/choose.h"
#include "number/numbertext.h"

#include <algorithm>
#include <stdexcept>

namespace varnesk {

DesignItems DesignItems::designChooseVerify(const PageSpec& page) {
    DesignItems items;
    for (std::string_view word : {std::string_view("design"), chooseWord, std::string_view("verify")}) {
        std::optional<Action> action = findAction(page, word);
        if (!action)
            throw std::invalid_argument("page " + std::string(page.key) + " has no action " +
                                        std::string(word));
        items.actions.push_back(std::move(*action));
    }
    return items;
}

void typeCoreArea(FieldTexts& texts, const PageSpec& page, const CoreShape& core, DecimalSymbol symbol) {
    texts.setText(page.id("Ae"), writeNumber(core.Ae, symbol));
}

void pressItems(DesignSession& session, const DesignItems& items, const CoreShape* core,
                std::span<const WireSize> wires, const BuildSettings& settings) {
    for (std::size_t i = 0; i <= items.actions.size(); ++i) {
        if (core && items.buildAt == i)
            session.build(*core, wires, settings);
        if (i < items.actions.size())
            session.press(items.actions[i]);
    }
}

bool passes(std::span<const FiredCheck> fired, std::span<const Stop> stops) {
    return stops.empty() &&
           std::ranges::none_of(fired, [](const FiredCheck& f) { return failsDesign(f.level); });
}

std::string checkReason(const FiredCheck& fired) {
    return std::string(fired.id) + " (" + std::string(levelName(fired.level)) + "): " + fired.message;
}

std::vector<std::string> failureReasons(std::span<const FiredCheck> fired, std::span<const Stop> stops) {
    std::vector<std::string> reasons;
    for (const FiredCheck& f : fired)
        if (failsDesign(f.level))
            reasons.push_back(checkReason(f));
    for (const Stop& s : stops)
        reasons.push_back(s.sentence());
    return reasons;
}

} // namespace varnesk
