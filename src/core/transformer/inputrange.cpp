/*
 * Puts a build sheet into the table cells and phrases that outputs show, without changing the
 * sheet. The table keeps raw numbers and leaves their formatting to its reader, while most of the
 * phrases write numbers through the caller's function, so one set of words serves differing number
 * formats.
 */
#include "transformer/inputrange.h"

#include "number/numbertext.h"
#include "physics/losses.h"

namespace varnesk {

std::vector<InputRangeRow> inputRangeRows(const BuildSheet& sheet) {
    const auto& points = sheet.operatingPoints;
    std::vector<InputRangeRow> rows;
    if (points.empty())
        return rows;
    // Calls `cell` once a point in the sheet's order, so every row has as many cells as there are
    // points and columns line up.
    const auto row = [&](std::string label, auto cell) {
        InputRangeRow r{std::move(label), {}};
        for (const OperatingPoint& p : points)
            r.cells.push_back(cell(p));
        rows.push_back(std::move(r));
    };
    const auto number = [](double OperatingPoint::*field) {
        return [field](const OperatingPoint& p) { return InputRangeCell{p.*field, {}}; };
    };
    // A point without losses gives a cell with neither number nor word, which keeps the column in
    // place.
    const auto loss = [](auto of) {
        return [of](const OperatingPoint& p) {
            return p.losses ? InputRangeCell{of(*p.losses), {}} : InputRangeCell{};
        };
    };
    row("bus V", number(&OperatingPoint::bus));
    // Cells hold a view of their word, so it must outlive the table; string literals do.
    row("mode", [](const OperatingPoint& p) {
        return InputRangeCell{std::nullopt, p.continuous ? "continuous" : "discontinuous"};
    });
    row("frequency Hz", number(&OperatingPoint::frequency));
    row("D", number(&OperatingPoint::D));
    row("Ds", number(&OperatingPoint::Ds));
    row("peak A", number(&OperatingPoint::Ipk));
    row("valley A", number(&OperatingPoint::Iv));
    row("primary RMS A", number(&OperatingPoint::Iprms));
    row("secondary RMS A", number(&OperatingPoint::Isrms));
    row("ripple A", number(&OperatingPoint::Icrms));
    row("peak flux T", number(&OperatingPoint::Bpk));
    row("flux swing T", number(&OperatingPoint::dB));
    row("core loss W", loss([](const BuildLosses& l) { return l.core; }));
    // The index k reads both the sheet's windings and the losses' windings, so the two must be in
    // the same order. It is captured by value because the loop moves on.
    for (std::size_t k = 0; k < sheet.windings.size(); ++k)
        row(std::string(sheet.windings[k].name) + " loss W",
            loss([k](const BuildLosses& l) { return l.windings[k]; }));
    row("total loss W", loss([](const BuildLosses& l) { return l.total; }));
    // A temperature past a runaway means nothing.
    const auto temperature = [](double BuildLosses::*field) {
        return [field](const OperatingPoint& p) {
            if (!p.losses)
                return InputRangeCell{};
            return p.losses->runaway ? InputRangeCell{std::nullopt, "runaway"}
                                     : InputRangeCell{(*p.losses).*field, {}};
        };
    };
    row("rise K", temperature(&BuildLosses::rise));
    row("hot spot °C", temperature(&BuildLosses::hotSpot));
    return rows;
}

// The negated comparison sends a hot spot of NaN to the first sentence too, since it is not within
// the model's limit either.
std::string runawayWords(const BuildLosses& point) {
    if (!(point.hotSpot <= losses::modelLimitCelsius))
        return "the hot spot passes " + writeNumber(losses::modelLimitCelsius, DecimalSymbol()) +
               " °C, past which the thermal model does not hold";
    return "the hot spot keeps rising as the losses grow with the temperature";
}

std::string overfillWords(double fill, const std::function<std::string(double)>& number) {
    return "the windings' copper alone needs " + number(fill) + " times the bobbin's winding area";
}

std::string fitSpanWords(const BuildSheet& sheet, const std::function<std::string(double)>& number) {
    const BuildFit& f = sheet.fit;
    const bool counted = layersCounted(sheet);
    // One answer decides for both spans: where layers cannot be counted, neither used figure is
    // shown, only the bobbin's own breadth and height.
    const auto used = [&](double v) { return counted ? number(v) + " of " : std::string(notFit) + " in "; };
    return "breadth " + used(f.breadthUsed) + number(f.breadth) + " mm, height " + used(f.heightUsed) +
           number(f.height) + " mm";
}

std::string gapText(const CoreGap& gap, const std::function<std::string(double)>& number) {
    // Length and fringing are still zero here, so only the core's AL is worth showing.
    if (!gap.found)
        return "no gap reaches the inductance on this core (ungapped AL " + number(gap.AL) + " nH)";
    return "the core needs " + number(gap.length) + " mm (fringing factor " + number(gap.fringing) +
           ", ungapped AL " + number(gap.AL) + " nH); the page's zLg is " + number(gap.page) + " mm";
}

} // namespace varnesk
