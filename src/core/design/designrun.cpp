/*
 * Presses a design's actions and its build on a session, judges the checks and stops that come of
 * it, and words the failures. pressItems drives the session; what fired and what stopped is then
 * handed to the other functions as spans, so they keep no state and can be called in any order.
 * passes and failureReasons go by failsDesign and the stops alone. designFailures starts from the
 * same reasons but rewords or drops some by the check's id, which makes the id strings compared
 * here part of the contract with the checks.
 */
#include "design/designrun.h"

#include "model/choose.h"
#include "number/numbertext.h"
#include "number/significant.h"
#include "transformer/inputrange.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace varnesk {

DesignItems DesignItems::designChooseVerify(const PageSpec& page) {
    DesignItems items;
    // The order of the words is the order of pressing. buildAt stays empty, so pressItems presses
    // no build from these items until the caller sets a place for it.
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
    // The loop goes one past the last action so that a build can follow all of them: with three
    // actions, buildAt 3 builds after the third and buildAt 0 before the first. An empty buildAt
    // equals no index, and one above the number of actions is never reached, so neither presses a
    // build.
    for (std::size_t i = 0; i <= items.actions.size(); ++i) {
        if (core && items.buildAt == i)
            session.buildOnResults(*core, wires, settings);
        if (i < items.actions.size())
            session.press(items.actions[i]);
    }
}

bool passes(std::span<const FiredCheck> fired, std::span<const Stop> stops) {
    return stops.empty() &&
           std::ranges::none_of(fired, [](const FiredCheck& f) { return failsDesign(f.level); });
}

namespace {

// Shared by checkReason and the rewordings of designFailures, so a reworded reason still opens
// with the check's id and level.
std::string reasonText(const FiredCheck& fired, std::string_view message) {
    return std::string(fired.id) + " (" + std::string(levelName(fired.level)) + "): " + std::string(message);
}

} // namespace

std::string checkReason(const FiredCheck& fired) {
    return reasonText(fired, fired.message);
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

namespace {

// The places of the input range a check of the build is tested at, as its id's prefix and as
// the words its message starts with.
struct CheckPoint {
    std::string_view prefix;
    std::string_view place;
};
// The words of a place must match the names of the sheet's operating points, since runawayText
// compares them as "at NAME, ", comma and space included. The empty prefix stands for the check
// without a line condition.
constexpr std::array<CheckPoint, 3> checkPoints{
    {{"", ""}, {"low-line-", "at low line, "}, {"high-line-", "at high line, "}}};

// Takes off at most one prefix: "low-line-continuous" and "build-continuous" both give
// "continuous", and an id with none of them is its own condition.
std::string_view conditionOf(std::string_view id) {
    for (std::string_view prefix : {"low-line-", "high-line-", "build-"})
        if (id.starts_with(prefix))
            return id.substr(prefix.size());
    return id;
}

// Compares the whole rest of the id, so the empty prefix, which every id starts with, does not
// take "low-line-thermal-runaway" for "thermal-runaway". A check that fired only as a note does
// not count.
bool firedAt(std::span<const FiredCheck> fired, const CheckPoint& point, std::string_view check) {
    return std::ranges::any_of(fired, [&](const FiredCheck& f) {
        return failsDesign(f.level) && f.id.starts_with(point.prefix) &&
               f.id.substr(point.prefix.size()) == check;
    });
}

std::string turnsAcrossWords(const BuildSheet& sheet) {
    // The names go by index, so sheet.windings must hold at least three entries in this order.
    constexpr std::array<std::string_view, 3> windings{"primary", "secondary", "auxiliary"};
    std::vector<std::string> none;
    for (std::size_t i = 0; i < windings.size(); ++i)
        if (sheet.windings[i].turnsPerLayer < 1)
            none.push_back("the " + std::string(windings[i]));
    std::string out = "not one turn of ";
    // Joins the names as a sentence does: two give "the primary or the secondary", three "the
    // primary, the secondary or the auxiliary".
    for (std::size_t i = 0; i < none.size(); ++i)
        out += (i == 0 ? "" : i + 1 == none.size() ? " or " : ", ") + none[i];
    if (none.empty())
        out += "a winding";
    // With no usable breadth left a figure in mm would say nothing, so the margins are named as
    // the cause instead.
    if (sheet.fit.usable <= 0)
        return out + " fits across the bobbin: its margins take the whole breadth";
    return out + " fits across the usable breadth of the bobbin, " +
           writeNumber(significant(sheet.fit.usable, 3), DecimalSymbol()) + " mm between the margins";
}

// Why the temperature at a point ran away: its hot spot passed what the thermal model describes,
// or it kept rising, as the sheet says where it has the point.
std::string runawayText(const BuildSheet* sheet, const CheckPoint& point) {
    const BuildLosses* losses = nullptr;
    if (sheet && point.prefix.empty() && sheet->losses)
        losses = &*sheet->losses;
    if (sheet && !point.prefix.empty())
        for (const OperatingPoint& p : sheet->operatingPoints)
            if (p.losses && point.place == "at " + std::string(p.name) + ", ")
                losses = &*p.losses;
    // Without losses for the point, default ones are passed, so that runawayWords has something to
    // word in every case.
    return runawayWords(losses ? *losses : BuildLosses{});
}

} // namespace

std::string stopWords(const PageSpec& page, const Stop& stop) {
    const PageSpec* sheets[2] = {&page, nullptr};
    if (page.buildRecipe)
        sheets[1] = &BuildPlan::of(page).sheet();
    // The page is searched first and the build's sheet only if the page gave no meaning, so the
    // page's words win where both have the field. A field without a quantity in either becomes "a
    // quantity".
    std::string_view meaning;
    for (const PageSpec* sheet : sheets)
        if (sheet && meaning.empty())
            for (const FieldSpec& f : sheet->fields)
                if (f.name == stop.field && !f.quantity.empty())
                    meaning = f.quantity;
    std::string out = "the " + std::string(stop.action) + " could not compute ";
    out += meaning.empty() ? std::string("a quantity") : "the " + std::string(meaning);
    return out + ": " + stop.messageNamingOperand();
}

std::vector<FailureReason> designFailures(const PageSpec& page, std::span<const FiredCheck> fired,
                                          std::span<const Stop> stops, const BuildSheet* sheet) {
    std::vector<FailureReason> reasons;
    for (const FiredCheck& f : fired) {
        if (!failsDesign(f.level))
            continue;
        const std::string condition(conditionOf(f.id));
        std::string text = checkReason(f);
        // An id is tried at each point whose prefix it starts with, and changes only if that same
        // point ran away: "low-line-hot-spot" is dropped when "low-line-thermal-runaway" fired,
        // but stays when only "thermal-runaway" did. An empty text marks a reason to leave out.
        for (const CheckPoint& point : checkPoints) {
            if (!f.id.starts_with(point.prefix) || !firedAt(fired, point, "thermal-runaway"))
                continue;
            const std::string_view check = f.id.substr(point.prefix.size());
            if (check == "loss-rise" || check == "hot-spot")
                text.clear();
            else if (check == "thermal-runaway")
                text =
                    reasonText(f, std::string(point.place) + "thermal runaway: " + runawayText(sheet, point));
        }
        if (f.id == "turns-across" && sheet)
            text = reasonText(f, turnsAcrossWords(*sheet));
        // Only a fill above 1 is worded as impossible; at 1 or below the check keeps its own
        // message.
        if (f.id == "fill-factor" && sheet && sheet->fit.fill > 1)
            text = reasonText(f, overfillWords(sheet->fit.fill, [](double v) {
                                     return writeNumber(significant(v, 4), DecimalSymbol());
                                 }) + ": they cannot fit");
        if (!text.empty())
            reasons.push_back({condition, std::move(text)});
    }
    // The condition is built from the action and the field's name, not from the message, so a stop
    // at dP in the build is "stop build dP" on every core, whatever the numbers in its text.
    for (const Stop& s : stops)
        reasons.push_back({"stop " + std::string(s.action) + " " + std::string(s.field), stopWords(page, s)});
    return reasons;
}

} // namespace varnesk
