/*
 * Turns a finished BuildSheet into HTML text for the transformer part of a report. buildSection
 * appends its tables in reading order, from the core through the windings to the losses, then the
 * input range, leakage and insulation parts, the bobbin drawing and the caller's figures.
 * buildFormulas makes a separate appendix from the sheet's explanations. Table rows go through
 * row(), which adds cells as they are, so text is escaped before it gets there. The drawing and
 * the key squares take their colours from class names that must match the rules in
 * buildStyleSheet. Nothing is kept between calls.
 */
#include "buildreport.h"

#include "htmltext.h"
#include "insulationreport.h"
#include "model/choose.h"
#include "number/numbertext.h"
#include "number/significant.h"
#include "svg.h"
#include "transformer/bobbinpicture.h"
#include "transformer/inputrange.h"
#include "transformer/windingview.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace varnesk::report {

namespace {

// Writes the value without rounding it first, for the core data and the settings; calculated
// results go through label() instead.
std::string text(double v, DecimalSymbol symbol) {
    return writeNumber(v, symbol);
}

// A number for a drawing's label: four significant digits.
std::string label(double v, DecimalSymbol symbol) {
    return writeNumber(significant(v, 4), symbol);
}

// Cells are inserted as markup, so a caller can pass spans and entities; plain text that may hold
// < or & has to be escaped by the caller. An empty cell still gives a td and keeps the later
// columns in place.
std::string row(const std::vector<std::string>& cells, std::string_view cls = {}) {
    std::string out = cls.empty() ? "<tr>" : "<tr class=\"" + std::string(cls) + "\">";
    for (const std::string& c : cells)
        out += "<td>" + c + "</td>";
    return out + "</tr>\n";
}

// The wire's name is escaped here, so the result can go straight into row(). A winding without a
// wire gives a dash, and its strand count is not shown.
std::string wireText(const WindingRow& w) {
    if (!w.wire)
        return "–";
    return std::to_string(w.strands) + " × " + escaped(w.wire->name);
}

// The input range: a column a point, the worst named, and the gap the core needs beside the page's.
std::string inputRange(const BuildSheet& sheet, DecimalSymbol symbol) {
    std::string out;
    // Without operating points the table and the worst point are left out, but the gap below is
    // still reported if the sheet has one.
    if (!sheet.operatingPoints.empty()) {
        out +=
            "<h3>Input range</h3>\n<table class=\"build range\" id=\"input-range\">\n<tr><th>Quantity</th>";
        for (const OperatingPoint& p : sheet.operatingPoints)
            out += "<th>" + std::string(p.name) + "</th>";
        out += "</tr>\n";
        // The heading has one column for the quantity and one for each operating point, so r.cells
        // must hold one cell per point in the same order, or the values end up under the wrong
        // point.
        for (const InputRangeRow& r : inputRangeRows(sheet)) {
            std::vector<std::string> cells{escaped(r.label)};
            // A number wins over a word, and a cell with neither shows a dash, so that a missing
            // value cannot be taken for zero.
            for (const InputRangeCell& c : r.cells)
                cells.push_back(c.number ? "<span class=\"num\">" + label(*c.number, symbol) + "</span>"
                                : c.word.empty() ? "–"
                                                 : std::string(c.word));
            out += row(cells);
        }
        out += "</table>\n";
        // worst is an index into operatingPoints. It is read inside this block, where the list is
        // known not to be empty.
        if (sheet.worst)
            out += "<p>Worst point: <strong>" + std::string(sheet.operatingPoints[*sheet.worst].name) +
                   "</strong>, the higher hot spot.</p>\n";
    }
    if (sheet.gap)
        out += "<p>Gap: " + gapText(*sheet.gap, [symbol](double v) { return label(v, symbol); }) + ".</p>\n";
    return out;
}

// A winding's colour class in the drawing and its key: the style sheet colours each by its name.
std::string windingClass(const WindingBuild& w) {
    // A winding named "primary" gets "w-primary". The style sheet has rules for primary, secondary
    // and auxiliary; a winding renamed or added needs its own rules there, one for svg (fill) and
    // one for span (background).
    return "w-" + std::string(w.name);
}

// The leakage, the clamp that holds its spike and the drain's peak, each with its basis.
std::string leakageAndClamp(const BuildSheet& sheet, DecimalSymbol symbol) {
    // The clamp rows sit in the leakage table, so without a leakage value they are left out too
    // and the caller appends an empty string.
    if (!sheet.leakage)
        return {};
    auto num = [&](double v, std::string_view unit) {
        return "<span class=\"num\">" + label(v, symbol) + "</span> " + std::string(unit);
    };
    std::string out =
        "<h3>Leakage and clamp</h3>\n<table class=\"build values\" id=\"leakage\">\n<tr><th>Quantity</th>"
        "<th>Value</th><th>Basis</th></tr>\n";
    out += row({"leakage inductance Llk",
                num(sheet.leakage->inductance, "µH") + ", " + num(sheet.leakage->share, "%") + " of Lp",
                escaped(leakageBasis)});
    if (const auto& c = sheet.clamp) {
        const std::string basis = escaped(clampBasis);
        out += row({"clamp voltage Vc", num(c->voltage, "V"), "kc × Vr"});
        out += row({"clamp loss Pclamp", num(c->power, "W") + " at " + std::string(c->point), basis});
        // The resistance is held in ohms and shown in kΩ: 47000 becomes 47 kΩ.
        out += row({"clamp resistor Rc", num(c->resistance / 1000, "kΩ") + ", " + num(c->power, "W"),
                    "Vc² / Pclamp; it dissipates Pclamp"});
        // In one period the resistor draws a charge of Vc / (Rc × f), which lowers the capacitor
        // by a tenth of Vc when Cc = 1 / (0.1 × Rc × f). With 100 kΩ and 100 kHz that is 1 nF. The
        // capacitance is already in nF, so it is not scaled here.
        out += row(
            {"clamp capacitor Cc", num(c->capacitance, "nF"), "1 / (0.1 × Rc × f): a ripple of 10 % of Vc"});
        out += row({"drain's peak Vdspk", num(c->drainPeak, "V"),
                    "VMAX + Vc: the highest bus and the clamp, against the switch's rating"});
    }
    return out + "</table>\n";
}

} // namespace

// The view refers to a string literal and stays valid for the whole run. The nth-child rules count
// columns, so moving a column in the values, settings or formulas tables means changing the widths
// and nowrap rules here as well.
std::string_view buildStyleSheet() {
    return R"css(svg .w-primary { fill: #c8553d; } svg .w-secondary { fill: #2f6fb0; } svg .w-auxiliary { fill: #4f9a3a; }
svg .tape { fill: #e9d27a; } svg .margin { fill: #c9c9c9; stroke: #999; stroke-width: .5; }
svg .window { fill: none; stroke: #222; stroke-width: 1.2; } svg .overflow { fill: #fbdcdc; stroke: #b3261e; stroke-width: 1; }
svg .band { opacity: .85; }
span.key { display: inline-block; width: .8em; height: .8em; margin-right: .3em; vertical-align: -1px; }
svg .series.loss-core { stroke: #c8553d; } svg .series.loss-winding { stroke: #2f6fb0; }
svg .series.loss-total { stroke: #222; stroke-width: 2.2; }
svg .series.loss-low-line { stroke: #d08a1a; stroke-dasharray: 6 3; } svg .series.loss-high-line { stroke: #7b4fa0; stroke-dasharray: 2 2; }
span.w-primary { background: #c8553d; } span.w-secondary { background: #2f6fb0; } span.w-auxiliary { background: #4f9a3a; }
table.build td.num { white-space: nowrap; }
table.values td:nth-child(1) { width: 17%; } table.values td:nth-child(2) { white-space: nowrap; }
table.settings td:nth-child(1) { width: 36%; } table.settings td:nth-child(2) { white-space: nowrap; }
table.windings td, table.range td:not(:first-child) { white-space: nowrap; }
table.formulas td:nth-child(1) { width: 21%; } table.formulas td:nth-child(2) { width: 24%; }
table.formulas td:nth-child(4) { white-space: nowrap; }
@media print { table.formulas { font-size: 6.4pt; } }
)css";
}

// Draws the bobbin window from the picture's millimetres. An empty result means there is nothing
// to draw, and buildSection then leaves out the whole figure with its caption.
std::string bobbinSvg(const BuildSheet& sheet, DecimalSymbol symbol) {
    const BobbinPicture p = bobbinPicture(sheet);
    // Checked before the scale below divides by the breadth.
    if (p.breadth <= 0)
        return {};
    const double width = 720, left = 60, top = 24, drawWidth = 420, drawHeight = 250;
    // One scale serves both directions, which keeps the drawing true to scale and the strands
    // round; the tighter direction decides. A picture 21 mm broad and 5 mm high gives min(420 /
    // 21, 250 / 5) = 20 units per mm, so it is 420 wide and 100 high, with bottom at 124.
    const double scale = std::min(drawWidth / p.breadth, drawHeight / p.height);
    const double bottom = top + p.height * scale;
    // The 46 units under the picture hold the breadth line at +8, its label at +22 and the note on
    // the tube side at +38.
    Svg svg(width, bottom + 46, "Bobbin window in cross-section, to scale", "drawing-bobbin");
    auto X = [&](double mm) { return left + mm * scale; };
    // Heights in the picture count upward from the tube, while y in SVG grows downward, hence the
    // subtraction. For the same reason a box is placed by its upper edge, Y(b.y + b.height), and
    // not by Y(b.y).
    auto Y = [&](double mm) { return bottom - mm * scale; };
    // SVG paints later shapes over earlier ones, so the order of these loops matters: margins,
    // tape and overflow first, then the copper, and the window's outline last. The window is
    // skipped here for that reason.
    for (const BobbinPicture::Box& b : p.boxes) {
        if (b.part == BobbinPicture::Part::window)
            continue;
        // Any part other than margin and tape takes the overflow style, so a new kind of part
        // needs its own case here.
        const std::string_view cls = b.part == BobbinPicture::Part::margin ? "margin"
                                     : b.part == BobbinPicture::Part::tape ? "tape"
                                                                           : "overflow";
        svg.rect(X(b.x), Y(b.y + b.height), b.width * scale, b.height * scale, cls);
    }
    // The factor 0.92 leaves a thin gap between touching strands, and 0.4 keeps fine wire visible.
    // At 20 units per mm a radius of 0.1 mm is drawn as 1.84, while one of 0.02 mm would be 0.368
    // and is raised to 0.4.
    for (const BobbinPicture::Strand& s : p.strands)
        svg.circle(X(s.x), Y(s.y), std::max(0.4, s.radius * scale * 0.92),
                   windingClass(sheet.windings[s.winding]));
    // bands runs parallel to sheet.windings, so index k picks the colour and there must be no more
    // bands than windings. The added class "band" makes the fill slightly transparent.
    for (std::size_t k = 0; k < p.bands.size(); ++k)
        for (const BobbinPicture::Box& b : p.bands[k])
            svg.rect(X(b.x), Y(b.y + b.height), b.width * scale, b.height * scale,
                     windingClass(sheet.windings[k]) + " band");
    // The window's style has no fill, so its frame can lie on top without hiding the windings.
    for (const BobbinPicture::Box& b : p.boxes)
        if (b.part == BobbinPicture::Part::window)
            svg.rect(X(b.x), Y(b.y + b.height), b.width * scale, b.height * scale, "window");
    // Dimensions: the breadth below, the winding height at the left.
    const BuildFit& fit = sheet.fit;
    svg.line(X(0), bottom + 8, X(p.breadth), bottom + 8, "axis");
    svg.text((X(0) + X(p.breadth)) / 2, bottom + 22, "breadth " + label(fit.breadth, symbol) + " mm",
             Svg::Anchor::middle, "small");
    // The line ends at the winding height of the fit, which is also the figure in its label, and
    // not at the top of the picture.
    svg.line(left - 8, Y(0), left - 8, Y(fit.height), "axis");
    svg.text(left - 14, (Y(0) + Y(fit.height)) / 2, "height " + label(fit.height, symbol) + " mm",
             Svg::Anchor::middle, "small", true);
    svg.text(X(0), bottom + 38, "bobbin tube (centre leg) side", Svg::Anchor::start, "small");
    // Key.
    const double keyLeft = X(p.breadth) + 24;
    // keyY is the text's baseline; each colour square starts 8 above it to stand level with the
    // words.
    double keyY = top + 8;
    for (const WindingBuild& w : sheet.windings) {
        svg.rect(keyLeft, keyY - 8, 10, 10, windingClass(w));
        svg.text(keyLeft + 16, keyY, std::string(w.name), Svg::Anchor::start, "title");
        svg.text(keyLeft + 16, keyY + 13,
                 label(w.turns, symbol) + " T, " + std::to_string(w.strands) + " × " +
                     (w.wire ? w.wire->name : std::string("?")),
                 Svg::Anchor::start, "small");
        // The layer numbers are written only if layersCounted accepts the winding; otherwise words
        // take their place.
        svg.text(keyLeft + 16, keyY + 25,
                 layersCounted(w)
                     ? label(w.layers, symbol) + " layer(s) of " + label(w.turnsPerLayer, symbol) + " turns"
                     : "not one turn fits across",
                 Svg::Anchor::start, "small");
        // An entry has three lines, at 0, 13 and 25, and 42 leaves a space before the next. With
        // three windings they start at 32, 74 and 116, and the tape follows at 158.
        keyY += 42;
    }
    svg.rect(keyLeft, keyY - 8, 10, 10, "tape");
    svg.text(keyLeft + 16, keyY, "tape", Svg::Anchor::start, "small");
    keyY += 16;
    if (fit.margin > 0) {
        svg.rect(keyLeft, keyY - 8, 10, 10, "margin");
        svg.text(keyLeft + 16, keyY, "margin " + label(fit.margin, symbol) + " mm", Svg::Anchor::start,
                 "small");
        keyY += 16;
    }
    if (!fit.fits) {
        svg.rect(keyLeft, keyY - 8, 10, 10, "overflow");
        svg.text(keyLeft + 16, keyY, "beyond the winding height", Svg::Anchor::start, "small limit");
    }
    // Placed 16 below keyY because the overflow entry above does not advance keyY; at keyY itself
    // the two texts would overlap.
    if (p.strandsLeftOut)
        svg.text(keyLeft, keyY + 16, "layers drawn as bands", Svg::Anchor::start, "small");
    return svg.finish();
}

// The sheet must have a core, as it is dereferenced without a check. Losses, gap, leakage, clamp
// and stop are optional, and their parts drop out when absent, so a build that stopped early still
// gives a section with what was reached.
std::string buildSection(const BuildSheet& sheet, const BuildSettings& settings, DecimalSymbol symbol,
                         std::string_view figures) {
    const CoreShape& core = *sheet.core;
    std::string out = "<section id=\"build\">\n<h2>Transformer build</h2>\n";
    out +=
        "<p class=\"meta\">Core " + escaped(core.name) + " (" + escaped(core.basis) + "). Insulation: " +
        std::string(sheet.insulation == Insulation::tiw ? "triple-insulated secondary, no margins"
                                                        : "margin tape at each side of the winding breadth") +
        "; enamelled wire of class " + escaped(settings.enamel) + ".</p>\n";
    out += "<p class=\"meta\">Arrangement " + std::string(arrangementName(sheet.arrangement)) +
           (sheet.arrangement == Arrangement::psp
                ? ": the primary in two sections around the secondary, the auxiliary outermost.</p>\n"
                : ": primary, secondary and auxiliary outward from the bobbin's tube.</p>\n");

    out +=
        "<table class=\"build settings\">\n<tr><th>Core and bobbin</th><th>Value</th><th>Basis</th></tr>\n";
    out += row({"Ae, le, Ve",
                "<span class=\"num\">" + text(core.Ae, symbol) + " mm², " + text(core.le, symbol) + " mm, " +
                    text(core.Ve, symbol) + " mm³</span>",
                escaped(core.basis)});
    out += row({"bobbin breadth × height, mean turn",
                "<span class=\"num\">" + text(core.breadth, symbol) + " × " + text(core.height, symbol) +
                    " mm, " + text(core.meanTurn, symbol) + " mm</span>",
                "the core's standard bobbin"});
    // p.value is a pointer to a member of BuildSettings, so this loop prints whatever
    // buildParameters() lists, and a parameter added there appears here without a change.
    for (const BuildParameter& p : buildParameters())
        out += row({escaped(p.name) + " <span class=\"meaning\">" + escaped(p.meaning) + "</span>",
                    "<span class=\"num\">" + text(settings.*p.value, symbol) + "</span> " + escaped(p.unit),
                    escaped(p.basis)});
    out += insulationSettingRows(settings.insulationStandard);
    out += "</table>\n";

    out += "<h3>Windings</h3>\n<table class=\"build windings\">\n<tr><th>Winding</th><th>Turns</th><th>Peak "
           "A</th>"
           "<th>RMS A</th><th>Wire</th><th>Bare / overall mm</th><th>A/mm²</th><th>Turns per layer</th>"
           "<th>Layers</th><th>Height mm</th></tr>\n";
    auto num = [&](double v) { return "<span class=\"num\">" + label(v, symbol) + "</span>"; };
    // w.winding is an index into sheet.windings; a winding's row and the rows of its sections
    // share it.
    for (const WindingRow& w : windingRows(sheet)) {
        const std::string of(sheet.windings[w.winding].name);
        // A section row shows its turns, layers and height and leaves six cells blank to fill the
        // ten columns. Its layers and height are dereferenced directly, so a section row must
        // carry both.
        if (w.section) {
            out += row({"&nbsp;&nbsp;" + of + ", " + std::string(w.name) + " section", num(w.turns), "", "",
                        "", "", "", "", num(*w.layers), num(*w.height)});
            continue;
        }
        // These three values are missing when the turns cannot be laid in layers; the cell then
        // holds the notFit words.
        const auto layered = [&](const std::optional<double>& v) {
            return v ? num(*v) : std::string(notFit);
        };
        out += row({"<span class=\"key " + windingClass(sheet.windings[w.winding]) + "\"></span>" + of +
                        " (" + std::string(w.turnsField) + ")",
                    num(w.turns), num(w.peak), num(w.rms), wireText(w),
                    w.wire ? num(w.bare) + " / " + num(w.overall) : "–", num(w.density),
                    layered(w.turnsPerLayer), layered(w.layers), layered(w.height)});
    }
    out += "</table>\n";
    const BuildFit& fit = sheet.fit;
    out += "<p>Numbers to four significant digits; the build formulas of the appendix give every text in "
           "full. Bus "
           "voltage at the lowest input " +
           label(sheet.busVoltage, symbol) + " V; skin depth at 100 °C " + label(sheet.skinDepth, symbol) +
           " mm; output-capacitor ripple current " + label(sheet.capacitorRipple, symbol) + " A RMS.</p>\n";
    // The wording changes above a fill of 1, while exactly 1 is still given as a fill factor. The
    // verdict comes from fit.fits and not from the fill.
    out += "<p>Fit: " + fitSpanWords(sheet, [symbol](double v) { return label(v, symbol); }) + ", " +
           (fit.fill > 1 ? overfillWords(fit.fill, [symbol](double v) { return label(v, symbol); })
                         : "copper fill factor " + label(fit.fill, symbol)) +
           ": " +
           (fit.fits ? "<strong>the windings fit</strong>"
                     : "<strong class=\"stop\">the windings do not fit</strong>") +
           ".</p>\n";
    // The material is required as well, since the first rows read its name, maker, basis and
    // saturation.
    if (sheet.losses && sheet.losses->material) {
        const BuildLosses& l = *sheet.losses;
        auto num = [&](double v, std::string_view unit) {
            return "<span class=\"num\">" + label(v, symbol) + "</span> " + std::string(unit);
        };
        out += "<h3>Losses and temperature</h3>\n<table class=\"build "
               "values\">\n<tr><th>Quantity</th><th>Value</th>"
               "<th>Basis</th></tr>\n";
        out += row({"material", escaped(l.material->name) + " (" + escaped(l.material->maker) + ")",
                    escaped(l.material->basis)});
        out += row(
            {"flux swing, peak", num(l.deltaB, "T") + ", " + num(l.peakFlux, "T"),
             "the page's flux density; saturation " + text(l.material->bsat100, symbol) + " T at 100 °C"});
        out += row({"core loss", num(l.core, "W"), escaped(coreLossBasis)});
        // l.windings holds one loss per winding in the order of sheet.windings.
        for (std::size_t k = 0; k < sheet.windings.size(); ++k)
            out += row({std::string(sheet.windings[k].name) + " loss", num(l.windings[k], "W"),
                        escaped(windingLossBasis)});
        out += row({"total loss",
                    num(l.total, "W") + ", " + num(l.share, "%") + " of " + num(l.outputPower, "W"),
                    "the sum, and its share of the output power"});
        out += row({"thermal resistance", num(l.rth, "K/W"), escaped(thermalBasis)});
        // Past a runaway the temperatures mean nothing.
        out += row({"ambient, rise, hot spot",
                    l.runaway ? num(l.ambient, "°C") + ", thermal runaway after " + std::to_string(l.rounds) +
                                    (l.rounds == 1 ? " round: " : " rounds: ") + escaped(runawayWords(l))
                              : num(l.ambient, "°C") + ", " + num(l.rise, "K") + ", " + num(l.hotSpot, "°C") +
                                    " (" + std::to_string(l.rounds) + " rounds)",
                    "limits: a rise of 40 K (warning), 130 °C of class B insulation (error)" +
                        (l.runaway ? "; " + escaped(runawayBasis) : std::string())});
        out += "</table>\n";
    }
    out += inputRange(sheet, symbol);
    out += leakageAndClamp(sheet, symbol);
    out += insulationReport(sheet, symbol);
    // Comes after the results, so the reader sees how far the build got and then the field and the
    // reason that ended it.
    if (sheet.stop)
        out += "<p class=\"stop\">The build stopped at " + escaped(sheet.stop->field) + ": " +
               escaped(sheet.stop->message) + "</p>\n";
    // The drawing is made once and tested for being empty, so no caption stands without its
    // picture. Two primary sections select the wording for a split primary, matching the order of
    // the layers from the tube outward.
    if (const std::string drawing = bobbinSvg(sheet, symbol); !drawing.empty())
        out +=
            "<figure class=\"wide\" id=\"figure-bobbin\">\n" + drawing +
            "<figcaption>4. The bobbin window in cross-section, to scale: from the tube outwards the " +
            std::string(sheet.primarySections.size() == 2
                            ? "primary's inner section, the secondary, the primary's outer section and the "
                              "auxiliary winding, each layer"
                            : "primary, "
                              "secondary and auxiliary windings, each layer") +
            " its turns side by side (the strands of a turn next "
            "to each other), tape over each winding" +
            std::string(fit.margin > 0 ? ", margin tape at both sides" : "") +
            (fit.fits ? "" : "; red: what lies beyond the winding height") + ".</figcaption>\n</figure>\n";
    // Inserted as it is: the caller passes finished markup, or an empty view for no further
    // figures.
    out += figures;

    out += "</section>\n";
    return out;
}

// Makes one row per explanation, in the sheet's order. The field's name, quantity and unit come
// from the plan, so the plan has to be one that knows the fields the sheet explains. A step
// without a text shows its stop message in the last column, or an empty cell if it has no stop
// either.
std::string buildFormulas(const BuildPlan& plan, const BuildSheet& sheet) {
    std::string out = "<section id=\"appendix\">\n<h2>Appendix: build formulas</h2>\n<table class=\"build "
                      "formulas\">\n<tr><th>Quantity</th><th>Formula</th>"
                      "<th>With the texts</th><th>Text</th></tr>\n";
    for (const StepExplanation& e : sheet.explanations) {
        const FieldSpec& f = plan.sheet().field(e.field);
        out += row({"<span class=\"num\">" + escaped(f.name) + "</span> <span class=\"meaning\">" +
                        escaped(f.quantity) + "</span>",
                    "<span class=\"num\">" + escaped(e.formula(FormulaStyle::table)) + "</span>",
                    "<span class=\"num\">" + escaped(e.formulaWithTexts()) + "</span>",
                    e.text ? "<span class=\"num\">" + escaped(*e.text) + "</span> " + escaped(f.unit)
                           : "<span class=\"stop\">" + escaped(e.stop ? e.stop->message : std::string()) +
                                 "</span>"});
    }
    out += "</table>\n</section>\n";
    return out;
}

} // namespace varnesk::report
