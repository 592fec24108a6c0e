/*
 * Turns the outcome of a circuit simulation into an HTML section: a table that sets simulated
 * figures beside calculated ones, then a figure of three stacked plots for each operating point.
 * simulationSection is the entry; a recorded failure ends it early with the reason, otherwise it
 * writes the table and calls waveformFigure once a point. The panels of a figure have their own
 * value scales but share one time axis, so events line up vertically. The class names given to the
 * plots get their strokes from simulationStyleSheet, so the two have to change together.
 */
#include "simulationreport.h"

#include "htmltext.h"
#include "number/numbertext.h"
#include "plots.h"
#include "svg.h"

#include <algorithm>
#include <cmath>

namespace varnesk::report {

namespace {

std::string cell(const std::string& text) {
    return "<td class=\"num\">" + text + "</td>";
}

// One panel of the waveform plot: a waveform against time in µs over [top, bottom], and a dashed
// line at the calculated value when one is given.
struct Panel {
    // Borrowed from the point's waveforms and dereferenced without a test, so it must be set and
    // the point must outlive the panel.
    const std::vector<double>* values;
    std::string caption; // "primary current (A)"
    std::string cls;
    // NAN stands for no calculated value: the isfinite tests then leave out both the dashed line
    // and its effect on the scale.
    double calculated = NAN;
};

std::string waveformFigure(const PointSimulation& p, DecimalSymbol symbol, int number) {
    const Waveforms& w = p.lastPeriods;
    const std::string point(p.netlist.point);
    const Panel panels[] = {{&w.primary, "primary (A)", "series sim-primary", p.calculated.Ipk},
                            {&w.secondary, "secondary (A)", "series sim-secondary", NAN},
                            {&w.drain, "drain (V)", "series sim-drain", p.calculated.drainPeak}};
    const double width = 720, panelHeight = 110, gap = 14, left = 60, right = 600, top = 10;
    // 10 + 3 × 110 + 2 × 14 + 40 = 408: the last panel ends at 368, and the remaining 40 hold the
    // time axis and its caption.
    const double height = top + 3 * panelHeight + 2 * gap + 40;
    Svg svg(width, height, "Simulated waveforms at " + point, "plot-simulation-" + std::to_string(number));
    // Times are in seconds from 0, so the last sample gives the length. Three periods at 54 kHz
    // last 55.6 µs, which gives steps of 10 and an axis from 0 to 60.
    const double span = w.time.empty() ? 1 : w.time.back();
    const Axis xAxis = Axis::covering(0, span * 1e6, 6);
    double y0 = top;
    for (const Panel& panel : panels) {
        const std::vector<double>& v = *panel.values;
        double lo = v.empty() ? 0 : *std::ranges::min_element(v),
               hi = v.empty() ? 1 : *std::ranges::max_element(v);
        if (std::isfinite(panel.calculated))
            hi = std::max(hi, panel.calculated);
        // From zero, unless the waveform goes well below it (a few nA of a diode's leakage do not).
        lo = lo < -0.02 * std::abs(hi) ? lo : 0.0;
        // Five per cent of headroom keeps a positive peak off the top edge. The 1e-12 keeps the
        // range open for an all-zero waveform, which Axis::covering would otherwise widen to -1 to
        // 1.
        const Axis yAxisRange = Axis::covering(lo, hi * 1.05 + 1e-12, 3);
        const double bottom = y0 + panelHeight;
        yAxis(svg, yAxisRange, left, right, y0, bottom, symbol);
        svg.text(16, (y0 + bottom) / 2, panel.caption, Svg::Anchor::middle, "small", true);
        // SVG's y grows downwards, so map gets the bottom as the position of the low end. Each
        // sample needs a time at the same index.
        std::vector<std::pair<double, double>> line;
        for (std::size_t i = 0; i < v.size(); ++i)
            line.emplace_back(xAxis.map(w.time[i] * 1e6, left, right), yAxisRange.map(v[i], bottom, y0));
        svg.polyline(line, panel.cls);
        if (std::isfinite(panel.calculated)) {
            const double y = yAxisRange.map(panel.calculated, bottom, y0);
            svg.line(left, y, right, y, "calcline");
            svg.text(right + 6, y + 3.5, "calculated " + shortNumber(panel.calculated, symbol),
                     Svg::Anchor::start, "small");
        }
        y0 = bottom + gap;
    }
    sweptAxis(svg, xAxis, left, right, y0 - gap, "time (µs), the last three periods", symbol);
    std::string fig =
        "<figure class=\"wide\" id=\"figure-simulation-" + std::to_string(number) + "\">\n" + svg.finish();
    fig +=
        "<figcaption>Simulated at " + escaped(point) +
        ": the primary current, the secondary (output diode) current and the drain voltage over the last "
        "three periods of the transient; dashed: the calculated primary peak and drain peak.</figcaption>\n"
        "</figure>\n";
    return fig;
}

} // namespace

std::string simulationSection(const SimulationOutcome& outcome, DecimalSymbol symbol) {
    std::string out = "<section id=\"simulation\">\n<h2>Simulation</h2>\n";
    if (outcome.failure)
        return out + "<p class=\"meta\">Not simulated: " + escaped(*outcome.failure) + "</p>\n</section>\n";
    out += "<p class=\"meta\">" + escaped(simulationBasis) + ".</p>\n";
    out += "<table class=\"build\" id=\"simulation-table\">\n<tr><th>Quantity</th>";
    for (const PointSimulation& p : outcome.points)
        out += "<th>" + escaped(p.netlist.point) + " simulated</th><th>calculated</th><th>difference %</th>";
    out += "</tr>\n<tr><td>mode</td>";
    for (const PointSimulation& p : outcome.points)
        out += "<td>" + std::string(modeName(p.simulated.continuous)) + "</td><td>" +
               std::string(modeName(p.calculated.continuous)) + "</td><td>" +
               (p.simulated.continuous == p.calculated.continuous ? "same" : "<b>differs</b>") + "</td>";
    out += "</tr>\n";
    std::vector<std::vector<SimulationRow>> rows;
    for (const PointSimulation& p : outcome.points)
        rows.push_back(simulationRows(p.simulated, p.calculated));
    // The first point's rows give the labels and the count, so the rows of each further point have
    // to hold the same quantities in the same order. Without points, the test for empty comes
    // before rows[0] is touched.
    for (std::size_t i = 0; !rows.empty() && i < rows[0].size(); ++i) {
        out += "<tr><td>" + escaped(rows[0][i].label) + "</td>";
        for (const auto& point : rows) {
            const SimulationRow& r = point[i];
            out += cell(shortNumber(r.simulated, symbol)) + cell(shortNumber(r.calculated, symbol)) +
                   cell(r.difference ? differenceText(*r.difference, symbol) : "–");
        }
        out += "</tr>\n";
    }
    out += "</table>\n<div class=\"plots\">\n";
    int number = 1;
    for (const PointSimulation& p : outcome.points)
        out += waveformFigure(p, symbol, number++);
    return out + "</div>\n</section>\n";
}

std::string_view simulationStyleSheet() {
    return R"css(svg .series.sim-primary { stroke: #c8553d; stroke-width: 1.2; }
svg .series.sim-secondary { stroke: #2f6fb0; stroke-width: 1.2; }
svg .series.sim-drain { stroke: #222; stroke-width: 1.2; }
svg .calcline { stroke: #1e7a1e; stroke-width: 1.2; stroke-dasharray: 4 3; }
)css";
}

} // namespace varnesk::report
