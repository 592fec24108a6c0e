#pragma once

#include "catalogue/buildparts.h"
#include "design/session.h"
#include "model/checks.h"
#include "transformer/buildsheet.h"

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
    bool simulate = false;              // the build is checked in the circuit simulator

    // Design, choose and verify: what trying a core presses before its build.
    static DesignItems designChooseVerify(const PageSpec& page);
};

// Types the core's Ae into the page's field Ae, as --core and the build dialog do.
void typeCoreArea(FieldTexts& texts, const PageSpec& page, const CoreShape& core, DecimalSymbol symbol);

// Presses the items on the session in order, the build at its place on `core` once the results
// it reads have values (DesignSession::buildOnResults); without a core the build is not pressed.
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

// A reason a design fails on a core, worded for a person, and the condition it reports, by which
// a search over cores tells the reasons that every core shares.
struct FailureReason {
    // A check tested at several points of the input range is one condition: its id without the
    // point ("continuous" for build-continuous, at the build's lowest input, and for
    // low-line-continuous and high-line-continuous); a stop is its action and quantity.
    std::string condition;
    std::string text;
    bool operator==(const FailureReason&) const = default;
};
// The reasons of failureReasons, in the same order, worded for a person: a stop names what it
// was computing in words, not the step's name; a winding on which not one turn fits across says
// so without the negative count; a point whose temperature runs away says "thermal runaway" and
// leaves out its loss-rise and hot-spot reasons, whose temperatures mean nothing past it. `sheet`
// is the build, when there was one.
std::vector<FailureReason> designFailures(const PageSpec& page, std::span<const FiredCheck> fired,
                                          std::span<const Stop> stops, const BuildSheet* sheet);

// What a stop was computing, in words: "the build could not compute the layers of the secondary:
// division by zero", the quantity's meaning from the page or the build sheet.
std::string stopWords(const PageSpec& page, const Stop& stop);

} // namespace varnesk
