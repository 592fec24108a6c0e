#pragma once

#include "build/buildsheet.h"
#include "catalogue/buildparts.h"
#include "design/session.h"
#include "model/checks.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace varnesk {

// What one design presses, in order: the actions, and where among them the build is pressed. A
// single design of the command line, each row of a batch and each point of a sweep, a core tried
// by --core auto or by the window's build dialog, and a point of a report's trade-off plot all run
// through pressItems and are judged by passes.
struct DesignItems {
    std::vector<Action> actions;
    std::optional<std::size_t> buildAt; // the build runs before actions[buildAt]

    // Design, choose and verify: what trying a core presses before its build.
    static DesignItems designChooseVerify(const PageSpec& page);
};

// Types the core's Ae into the page's field Ae, as --core and the build dialog do.
void typeCoreArea(FieldTexts& texts, const PageSpec& page, const CoreShape& core, DecimalSymbol symbol);

// Presses the items on the session in order, the build at its place on `core`; without a core
// the build is not pressed.
void pressItems(DesignSession& session, const DesignItems& items, const CoreShape* core,
                std::span<const WireSize> wires, const BuildSettings& settings);

// The one rule of a design passing: every action ran to its end and no check of level warning or
// error fired, on the page or on the build. A note passes.
inline bool failsDesign(CheckLevel level) {
    return level != CheckLevel::note;
}
bool passes(std::span<const FiredCheck> fired, std::span<const Stop> stops);

// A fired check as a reason a design fails: "winding-fit (error): MESSAGE".
std::string checkReason(const FiredCheck& fired);
// Why a design fails, in words: each check of level warning or error (the page's, then the
// build's), then each stop as its sentence ("build stopped at dP: no wire ...").
std::vector<std::string> failureReasons(std::span<const FiredCheck> fired, std::span<const Stop> stops);

} // namespace varnesk
