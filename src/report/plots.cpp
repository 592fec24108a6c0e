/*
 * Draws the report's figures as inline SVG, each wrapped in a figure element with its caption.
 * designFigures chains the sweep, flux and deviation plots, while lossFigure is called separately
 * because it needs a finished build. Each plot first gathers its values, then fits an Axis around
 * them, and then draws grid, data and labels through that axis into an Svg whose finished text
 * goes ahead of the caption. The two swept plots share yAxis and sweptAxis and treat a value that
 * could not be computed as a gap in the curve. Colours and line styles come from the report's
 * style sheet through class names.
 */
#include "plots.h"

#include "design/coresearch.h"
#include "htmltext.h"
#include "number/numbertext.h"
#include "number/significant.h"
#include "svg.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace varnesk::report {

namespace {

// The unit as plain text, for a plot ("mm²").
std::string unitPlain(const FieldSpec& f) {
    // Indexed by the digit's value. A superscript character that is not a digit is kept as it is,
    // so "-1" becomes "-¹".
    static constexpr std::string_view digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string out(f.unit);
    for (const char c : f.superscript)
        out += (c >= '0' && c <= '9') ? digits[c - '0'] : std::string_view(&c, 1);
    return out;
}

// A label cut at a word to fit about `characters` characters, "…" marking the cut.
std::string clipped(std::string_view text, std::size_t characters) {
    // Sizes are counted in bytes, so a label with non-ASCII characters is cut somewhat earlier
    // than its visible length suggests.
    if (text.size() <= characters)
        return std::string(text);
    // Looks backwards for the last space within the limit: "alpha beta gamma" at 12 becomes "alpha
    // beta…". Without a space there, the text is cut hard, one short of the limit to leave room
    // for the mark.
    const auto space = text.rfind(' ', characters - 1);
    return std::string(text.substr(0, space == std::string_view::npos ? characters - 1 : space)) + "…";
}

} // namespace

// Draws the horizontal grid lines with their numbers and then the vertical axis line. Call it
// before drawing the data, so that the grid lies beneath the curves and bars.
void yAxis(Svg& svg, const Axis& axis, double left, double right, double top, double bottom,
           DecimalSymbol symbol) {
    for (const double t : axis.ticks()) {
        // Bottom is passed before top because SVG's y grows downwards: the low end of the axis
        // must land at the larger coordinate. The other vertical mappings here keep the same
        // order.
        const double y = axis.map(t, bottom, top);
        svg.line(left, y, right, y, "grid");
        svg.text(left - 4, y + 3.5, shortNumber(t, symbol), Svg::Anchor::end, "small");
    }
    svg.line(left, top, left, bottom, "axis");
}

// Draws the horizontal axis of a swept plot below the panel. The caption's baseline lies 28 units
// under the axis, so a plot has to leave more than that below bottom; both callers leave 40.
void sweptAxis(Svg& svg, const Axis& axis, double left, double right, double bottom,
               const std::string& caption, DecimalSymbol symbol) {
    for (const double t : axis.ticks()) {
        const double x = axis.map(t, left, right);
        svg.line(x, bottom, x, bottom + 4, "axis");
        svg.text(x, bottom + 14, shortNumber(t, symbol), Svg::Anchor::middle, "small");
    }
    svg.line(left, bottom, right, bottom, "axis");
    svg.text((left + right) / 2, bottom + 28, caption, Svg::Anchor::middle);
}

namespace {

// Draws one panel per series of the page's sweep plan, side by side on a common x range. The sweep
// must hold at least one value, since its first and last are read; designFigures tests this before
// the call.
std::string sweepPlot(const DesignRecord& r, const Sweep& sweep) {
    const PageSpec& page = r.page;
    const SweepPlan& plan = page.report.sweep;
    const FieldSpec& xField = page.field(page.id(plan.field));
    const std::string xUnit = unitPlain(xField);
    // With three series a panel is 720 / 3 = 240 wide, and the second one's plotting area runs
    // from 240 + 54 = 294 to 480 - 12 = 468. The 54 on the left holds the tick numbers.
    const double width = 720, height = 236, panelWidth = width / static_cast<double>(plan.series.size());
    const double top = 30, bottom = height - 40;
    std::string label = "Design chain run for " + std::string(plan.field) + " over its range";
    Svg svg(width, height, label, "plot-sweep");

    double xMin = sweep.x.front(), xMax = sweep.x.back();
    const Axis xAxis = Axis::covering(xMin, xMax, 4);
    for (std::size_t s = 0; s < plan.series.size(); ++s) {
        const FieldSpec& f = page.field(page.id(plan.series[s]));
        const double left = static_cast<double>(s) * panelWidth + 54,
                     right = static_cast<double>(s + 1) * panelWidth - 12;
        // Starts as an inverted range, so the first value found sets both ends. If the series has
        // no value at all, the range stays inverted, which is tested further down.
        double lo = INFINITY, hi = -INFINITY;
        for (const auto& v : sweep.y[s])
            if (v) {
                lo = std::min(lo, *v);
                hi = std::max(hi, *v);
            }
        const bool stress = f.name == plan.switchStressField;
        const double share = r.options.value("switchShare"), rating = r.options.value("switchRating");
        // The share is in per cent: 80 % of a 650 V rating gives a limit of 520 V.
        const double limit = share / 100 * rating;
        // Widens the range to take in the limit, so its red line falls inside the panel even when
        // every swept value lies far below it.
        if (stress) {
            lo = std::min(lo, limit);
            hi = std::max(hi, limit);
        }
        // Reached when no point of the series has a value. The panel is then drawn empty over 0 to
        // 1, as infinite ends would give no usable axis.
        if (!(lo <= hi)) {
            lo = 0;
            hi = 1;
        }
        const Axis yAxisRange = Axis::covering(lo, hi, 5);
        std::string title(f.name);
        if (const std::string u = unitPlain(f); !u.empty())
            title += " (" + u + ")";
        svg.text(left, 14, title, Svg::Anchor::start, "title");
        // Estimates how many characters fit at about 5.4 units each, letting the text run up to 40
        // units past the plotting area. With three series that is (174 + 40) / 5.4, so 39
        // characters.
        svg.text(left, 25, clipped(f.quantity, static_cast<std::size_t>((right - left + 40) / 5.4)),
                 Svg::Anchor::start, "small");
        yAxis(svg, yAxisRange, left, right, top, bottom, r.symbol);
        sweptAxis(svg, xAxis, left, right, bottom, std::string(plan.field) + " (" + xUnit + ")", r.symbol);
        if (stress) {
            const double y = yAxisRange.map(limit, bottom, top);
            svg.line(left, y, right, y, "limitline");
            svg.text(right - 2, y + 11,
                     shortNumber(share, r.symbol) + " % of " + shortNumber(rating, r.symbol) + " V",
                     Svg::Anchor::end, "small limit");
        }
        if (sweep.own) {
            const double x = xAxis.map(*sweep.own, left, right);
            svg.line(x, top, x, bottom, "ownline");
        }
        // Collects neighbouring points until a gap or the end. Values at points 0 and 1, none at 2
        // and one at 3 give a line through two points and then a single dot.
        std::vector<std::pair<double, double>> run;
        // Runs one step past the last point so that the final run is drawn by the same branch. The
        // end test must come first in the condition below, because the series has no entry at that
        // index.
        for (std::size_t i = 0; i <= sweep.x.size(); ++i) {
            if (i == sweep.x.size() || !sweep.y[s][i]) {
                // A line through a single point has no length and would not show, so a lone value
                // gets a dot instead.
                if (run.size() == 1)
                    svg.circle(run[0].first, run[0].second, 1.5, "dot");
                svg.polyline(run, "series");
                run.clear();
                continue;
            }
            const double px = xAxis.map(sweep.x[i], left, right);
            const double py = yAxisRange.map(*sweep.y[s][i], bottom, top);
            run.emplace_back(px, py);
            // An exact comparison: the dot appears when the sweep contains the design's own value
            // as the very same number. The dashed line above does not depend on this.
            if (sweep.own && sweep.x[i] == *sweep.own)
                svg.circle(px, py, 3, "dot");
        }
    }
    std::string fig = "<figure class=\"wide\" id=\"figure-sweep\">\n" + svg.finish();
    fig += "<figcaption>1. Reflected-voltage trade-off: the design chain run with ";
    fig += escaped(plan.field) + " typed as " + std::to_string(plan.points) + " values from " +
           escaped(shortNumber(sweep.x.front(), r.symbol)) + " to " +
           escaped(shortNumber(sweep.x.back(), r.symbol)) + " " + escaped(xUnit) + " (" +
           escaped(plan.basis) + "), every other input as on the page. ";
    // The sentence on the green line is written under the same condition as the line itself, so
    // the caption does not explain a mark that is not there.
    if (sweep.own)
        fig += "Dashed green: this design's " + escaped(plan.field) + " = " +
               escaped(shortNumber(*sweep.own, r.symbol)) + " " + escaped(xUnit) + ". ";
    if (!plan.switchStressField.empty())
        fig += "Dashed red: the switch-rating limit of the checks, " + escaped(plan.switchStressField) +
               " at most " + escaped(shortNumber(r.options.value("switchShare"), r.symbol)) + " % of the " +
               escaped(shortNumber(r.options.value("switchRating"), r.symbol)) + " V rating. ";
    fig += "A gap: the chain stopped there.</figcaption>\n</figure>\n";
    return fig;
}

// Draws a bar for each flux density that the design holds, with the limits of the checks as lines
// across them. Without any value the axes and limits are still drawn.
std::string fluxPlot(const DesignRecord& r) {
    const PageSpec& page = r.page;
    struct Bar {
        const FluxBar* bar;
        double value;
    };
    // The bars keep pointers into the page's report plan, which outlives them; a field without a
    // value takes up no slot.
    std::vector<Bar> bars;
    for (const FluxBar& b : page.report.flux)
        if (const auto v = r.value(b.field))
            bars.push_back({&b, *v});
    // Both ends start at zero so that the baseline of the bars is part of the axis, with negative
    // values extending it downwards.
    double hi = 0, lo = 0;
    for (const Bar& b : bars) {
        hi = std::max(hi, b.value);
        lo = std::min(lo, b.value);
    }
    // The limits count towards the range too, so a limit above every bar still shows.
    for (const PlotLimit& l : page.report.fluxLimits)
        hi = std::max(hi, r.options.value(l.parameter));
    // Leaves 8 per cent of headroom for the number above the tallest bar: a highest value of 3000
    // asks the axis to cover 3240.
    const Axis axis = Axis::covering(lo, hi * 1.08, 5);
    // The 112 units to the right of the plotting area hold the limit labels, and the 50 on its
    // left the tick numbers and the upright axis title.
    const double width = 350, height = 250, left = 50, right = width - 112, top = 14, bottom = height - 30;
    Svg svg(width, height, "Flux densities against their limits", "plot-flux");
    yAxis(svg, axis, left, right, top, bottom, r.symbol);
    svg.text(14, (top + bottom) / 2, "flux density (Gs)", Svg::Anchor::middle, {}, true);
    svg.line(left, axis.map(0, bottom, top), right, axis.map(0, bottom, top), "axis");
    // The lower bound of one avoids a division by zero when there are no bars. Four bars share 238
    // - 50 = 188 units, 47 each, of which a bar fills the middle 60 per cent, about 28.
    const double slot = (right - left) / static_cast<double>(std::max<std::size_t>(bars.size(), 1));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        // Red for an error of the checks on its field, amber for a warning, as the checks say.
        const auto level = levelOn(r.checks, b.bar->field);
        // Any other result, such as a note, leaves the plain bar. The two extra class names are
        // those the style sheet colours.
        const char* style = level == CheckLevel::error     ? "bar error"
                            : level == CheckLevel::warning ? "bar warning"
                                                           : "bar";
        const double x = left + slot * static_cast<double>(i) + slot * 0.2, w = slot * 0.6;
        // The smaller coordinate is the upper edge in SVG and a rectangle's height may not be
        // negative, so the minimum and the absolute difference let a negative value hang below the
        // zero line.
        const double y0 = axis.map(0, bottom, top), y1 = axis.map(b.value, bottom, top);
        svg.rect(x, std::min(y0, y1), w, std::fabs(y0 - y1), style);
        svg.text(x + w / 2, std::min(y0, y1) - 3, shortNumber(b.value, r.symbol), Svg::Anchor::middle,
                 "small");
        svg.text(x + w / 2, bottom + 13, b.bar->field, Svg::Anchor::middle);
    }
    // Drawn after the bars so that the dashed line stays visible where a bar crosses it.
    for (const PlotLimit& l : page.report.fluxLimits) {
        const double value = r.options.value(l.parameter);
        const double y = axis.map(value, bottom, top);
        svg.line(left, y, right, y, "limitline");
        svg.text(right + 4, y + 3.5, shortNumber(value, r.symbol) + " Gs " + std::string(l.label),
                 Svg::Anchor::start, "small limit");
    }
    std::string fig = "<figure id=\"figure-flux\">\n" + svg.finish();
    fig +=
        "<figcaption>2. Flux densities of this design; a bar is red when a check of level error fires on its "
        "field, amber when a warning does. Dashed red: the limits of the checks ";
    for (std::size_t i = 0; i < page.report.fluxLimits.size(); ++i)
        fig += (i ? ", " : "") + escaped(page.report.fluxLimits[i].check);
    fig += ". A value not yet computed is left out.</figcaption>\n</figure>\n";
    return fig;
}

// Compares the values that the chosen parts give with the designed ones, as horizontal bars to
// either side of zero.
std::string deviationPlot(const DesignRecord& r) {
    const PageSpec& page = r.page;
    std::string fig = "<figure id=\"figure-deviation\">\n";
    // Before the verification there is nothing to compare, so a sentence takes the plot's place.
    // The figure keeps its number and id, so references to it hold in both cases.
    if (!r.verified()) {
        fig +=
            "<p class=\"none\">3. The verification has not run: the chosen parts' deviations from the design "
            "show once it has.</p>\n</figure>\n";
        return fig;
    }
    struct Row {
        const DeviationPair* pair;
        double percent;
    };
    std::vector<Row> rows;
    // A pair needs both values, and a designed value of zero is skipped because the deviation
    // divides by it. Designed 50 and chosen 47 give (47 - 50) / 50 * 100 = -6.
    for (const DeviationPair& d : page.report.deviations) {
        const auto designed = r.value(d.designed), chosen = r.value(d.chosen);
        if (designed && chosen && *designed != 0)
            rows.push_back({&d, (*chosen - *designed) / *designed * 100});
    }
    // The axis reaches the same distance to both sides and covers at least 5 per cent each way, so
    // small deviations look small instead of filling the plot.
    double extent = 5;
    for (const Row& row : rows)
        extent = std::max(extent, std::fabs(row.percent));
    const Axis axis = Axis::covering(-extent, extent, 4);
    const double width = 350, height = 250, left = 130, right = width - 14, top = 10, bottom = height - 40;
    Svg svg(width, height, "Deviations of the chosen parts' values from the design", "plot-deviation");
    for (const double t : axis.ticks()) {
        const double x = axis.map(t, left, right);
        svg.line(x, top, x, bottom, "grid");
        svg.text(x, bottom + 13, shortNumber(t, r.symbol), Svg::Anchor::middle, "small");
    }
    svg.line(left, bottom, right, bottom, "axis");
    const double zero = axis.map(0, left, right);
    svg.line(zero, top, zero, bottom, "axis");
    svg.text((left + right) / 2, bottom + 28, "deviation from the design (%)", Svg::Anchor::middle);
    // Bounded below by one for the same reason as in fluxPlot: there may be no pair to show.
    const double slot = (bottom - top) / static_cast<double>(std::max<std::size_t>(rows.size(), 1));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const double y = top + slot * static_cast<double>(i) + slot * 0.25, h = slot * 0.5;
        const double x = axis.map(row.percent, left, right);
        // The minimum width of 0.8 keeps a row without any deviation visible as a thin mark at
        // zero.
        svg.rect(std::min(x, zero), y, std::max(std::fabs(x - zero), 0.8), h, "bar");
        svg.text(left - 6, y + h / 2 - 1, row.pair->label, Svg::Anchor::end);
        svg.text(left - 6, y + h / 2 + 10,
                 std::string(row.pair->chosen) + " vs " + std::string(row.pair->designed), Svg::Anchor::end,
                 "small");
        // Negative numbers bring their own sign, so just the plus has to be added; zero gets none.
        std::string value = row.percent > 0 ? "+" : "";
        value.append(shortNumber(row.percent, r.symbol)).append(" %");
        // The number normally stands at the free end of its bar. Within 40 units of the plot's
        // edge it would run out of the area or into the row labels, so it moves to the other side
        // of the zero line. The area spans 130 to 336, so a positive bar ending at 300 has its
        // number to the left of zero.
        const bool rightOfBar = row.percent >= 0 ? x < right - 40 : x < left + 40;
        svg.text(rightOfBar ? std::max(x, zero) + 4 : std::min(x, zero) - 4, y + h / 2 + 3.5, value,
                 rightOfBar ? Svg::Anchor::start : Svg::Anchor::end, "small");
    }
    fig += svg.finish();
    fig += "<figcaption>3. The values the chosen parts give, as deviations in per cent from the designed "
           "ones: (chosen − designed) ÷ designed.</figcaption>\n</figure>\n";
    return fig;
}

} // namespace

// Rounds for display alone. Where a swept value is typed back into a design, lossFigure uses
// writeNumber on the full value instead.
std::string shortNumber(double v, DecimalSymbol symbol) {
    return writeNumber(significant(v, 4), symbol);
}

// The numbers 1 to 3 are written into the captions, so the order of these calls has to match them.
// When the sweep failed, its problem is stated in a figure with the same id.
std::string designFigures(const DesignRecord& r, const Sweep& sweep) {
    std::string out;
    if (sweep.problem.empty() && !sweep.x.empty())
        out += sweepPlot(r, sweep);
    else
        out +=
            "<figure class=\"wide\" id=\"figure-sweep\"><p class=\"none\">1. No reflected-voltage sweep: " +
            escaped(sweep.problem) + ".</p></figure>\n";
    out += fluxPlot(r);
    out += deviationPlot(r);
    return out;
}

// Losses of the reflected-voltage sweep: at each value the design, the choice of parts, the
// verification and the build on this design's core; this design's own value from its build.
std::string lossFigure(const DesignRecord& r, const Sweep& sweep) {
    const PageSpec& page = r.page;
    const BuildSheet& sheet = *r.build;
    // Requires a build with losses and a material, its settings and a sweep with at least one
    // value. designReport tests these before calling.
    const BuildLosses& own = *sheet.losses;
    const SweepPlan& plan = page.report.sweep;
    const FieldSpec& xField = page.field(page.id(plan.field));
    const std::string xUnit = unitPlain(xField);
    // Core, windings and total loss of the build, then the total of each operating point of the
    // input range (NaN where the point has none or its temperature ran away).
    constexpr std::size_t series = 3 + std::size(pointNames);
    struct Point {
        double x;
        std::array<double, series> loss;
        bool fits;
    };
    // Starts from NaN so that whatever a sheet does not have is left out by the isfinite tests
    // below, rather than drawn as a loss of zero.
    auto lossesOf = [](const BuildSheet& s) {
        std::array<double, series> loss;
        loss.fill(NAN);
        if (s.losses) {
            const BuildLosses& l = *s.losses;
            loss[0] = l.core;
            // Has to be reset before the sum, since adding to NaN would stay NaN.
            loss[1] = 0;
            for (const double w : l.windings)
                loss[1] += w;
            loss[2] = l.total;
        }
        // Bounded by both lengths, as a sheet may hold fewer operating points than there are
        // names. A runaway at one point leaves a gap in that point's curve alone.
        for (std::size_t k = 0; k < std::size(pointNames) && k < s.operatingPoints.size(); ++k)
            if (const auto& l = s.operatingPoints[k].losses; l && !l->runaway)
                loss[3 + k] = l->total;
        return loss;
    };
    // Rejects a sheet without usable losses as a whole, which opens a gap in all the curves at
    // this x. A returned point therefore has a finite total loss, on which the marks for windings
    // that do not fit rely.
    auto pointOf = [&](double x, const BuildSheet& s) -> std::optional<Point> {
        if (!s.losses || !s.losses->material || s.losses->runaway || !std::isfinite(s.losses->total))
            return std::nullopt;
        return Point{x, lossesOf(s), s.fit.fits};
    };
    std::vector<std::optional<Point>> points;
    for (const double x : sweep.x) {
        // Takes the finished build instead of repeating it, so the curves pass through exactly the
        // losses that the report gives for this design.
        if (sweep.own && x == *sweep.own) {
            points.push_back(pointOf(x, sheet));
            continue;
        }
        // Types the swept value into the design's texts in place of its own, then builds with the
        // same core, wires and settings. The full number is passed, not shortNumber, as rounding
        // would shift the result away from the x at which it is drawn.
        const std::optional<BuildSheet> built =
            buildWithText(page, r.fields, r.symbol, plan.field, writeNumber(x, r.symbol), *sheet.core,
                          r.wires, *r.buildSettings);
        // An empty entry is stored for a failed build as well, so that the drawing loop sees the
        // gap and does not join the points on either side of it.
        points.push_back(built ? pointOf(x, *built) : std::nullopt);
    }
    double hi = 0;
    for (const auto& p : points)
        if (p)
            for (const double v : p->loss)
                if (std::isfinite(v))
                    hi = std::max(hi, v);
    // Covers both no point at all and losses that are all zero, for which the axis would have no
    // height.
    if (!(hi > 0))
        hi = 1;

    // The plotting area ends at 540 of 720, and the remaining 180 units hold the key.
    const double width = 720, height = 250, left = 60, right = 540, top = 16, bottom = height - 40;
    Svg svg(width, height, "Transformer losses against " + std::string(plan.field), "plot-losses");
    const Axis xAxis = Axis::covering(sweep.x.front(), sweep.x.back(), 4);
    const Axis yAxisRange = Axis::covering(0, hi * 1.05, 5);
    yAxis(svg, yAxisRange, left, right, top, bottom, r.symbol);
    svg.text(16, (top + bottom) / 2, "loss (W)", Svg::Anchor::middle, {}, true);
    sweptAxis(svg, xAxis, left, right, bottom, std::string(plan.field) + " (" + xUnit + ")", r.symbol);
    if (sweep.own) {
        const double x = xAxis.map(*sweep.own, left, right);
        svg.line(x, top, x, bottom, "ownline");
    }
    // Classes and names follow the order of the loss array: core, windings, total, then the
    // operating points. Another operating point needs an entry in both lists as well.
    static constexpr std::string_view classes[series] = {"series loss-core", "series loss-winding",
                                                         "series loss-total", "series loss-low-line",
                                                         "series loss-high-line"};
    const std::string names[series] = {"core loss", "winding loss", "total loss",
                                       "total, " + std::string(pointNames[0]),
                                       "total, " + std::string(pointNames[1])};
    // Splits each curve into runs as in sweepPlot. The order of the tests matters: end of list,
    // then whether the point exists, then its loss.
    for (std::size_t k = 0; k < series; ++k) {
        std::vector<std::pair<double, double>> run;
        for (std::size_t i = 0; i <= points.size(); ++i) {
            if (i == points.size() || !points[i] || !std::isfinite(points[i]->loss[k])) {
                if (run.size() == 1)
                    svg.circle(run[0].first, run[0].second, 1.5, "dot");
                svg.polyline(run, classes[k]);
                run.clear();
                continue;
            }
            run.emplace_back(xAxis.map(points[i]->x, left, right),
                             yAxisRange.map(points[i]->loss[k], bottom, top));
        }
    }
    // Remembers whether any mark was drawn, so that the key and the caption explain it just when
    // it appears. The mark sits on the total loss curve.
    bool someDoNotFit = false;
    for (const auto& p : points)
        if (p && !p->fits) {
            svg.circle(xAxis.map(p->x, left, right), yAxisRange.map(p->loss[2], bottom, top), 3, "overflow");
            someDoNotFit = true;
        }
    if (sweep.own) {
        const double x = xAxis.map(*sweep.own, left, right);
        // Reads the design's own sheet directly, so its dots appear even when the sweep has a gap
        // at this value. Such losses took no part in the axis range, so a larger one is held at
        // the upper edge.
        for (const double v : lossesOf(sheet))
            if (std::isfinite(v))
                svg.circle(x, yAxisRange.map(std::min(v, yAxisRange.hi), bottom, top), 3, "dot");
    }
    // Key.
    double keyY = top + 10;
    // One entry per curve, each 16 units below the last. keyY carries the position on, so the
    // entries after the loop move down by themselves when the optional one is present.
    for (std::size_t k = 0; k < series; ++k) {
        svg.line(right + 20, keyY - 4, right + 44, keyY - 4, classes[k]);
        svg.text(right + 50, keyY, names[k], Svg::Anchor::start, "small");
        keyY += 16;
    }
    if (someDoNotFit) {
        svg.circle(right + 32, keyY - 4, 3, "overflow");
        svg.text(right + 50, keyY, "windings do not fit", Svg::Anchor::start, "small");
        keyY += 16;
    }
    svg.line(right + 32, keyY - 10, right + 32, keyY + 2, "ownline");
    svg.text(right + 50, keyY, "this design", Svg::Anchor::start, "small own");

    // The caption names the core, material and ambient because they are held constant over the
    // sweep, and the curves apply to them alone.
    const BuildSettings& settings = *r.buildSettings;
    std::string fig = "<figure class=\"wide\" id=\"figure-losses\">\n" + svg.finish();
    fig += "<figcaption>5. Loss trade-off: at each " + escaped(plan.field) +
           " of plot 1 the design chain, the "
           "choice of parts and the verification run and the transformer is built on this design's core " +
           escaped(sheet.core->name) + " (material " + escaped(own.material->name) + ", ambient " +
           escaped(shortNumber(settings.ambient, r.symbol)) +
           " °C); core, winding (all windings together) and total loss at each design's settled hot spot, "
           "and the total loss at each point of the input range (" +
           escaped(pointNames[0]) + ": the bus valley at the lowest mains; " + escaped(pointNames[1]) +
           ": the mains peak at the highest) at its own hot spot. ";
    if (sweep.own)
        fig += "Dashed green and dots: this design, " + escaped(plan.field) + " = " +
               escaped(shortNumber(*sweep.own, r.symbol)) + " " + escaped(xUnit) + ", total loss " +
               escaped(shortNumber(own.total, r.symbol)) + " W. ";
    if (someDoNotFit)
        fig += "Red circle: the windings do not fit the bobbin there. ";
    fig += "A gap: a calculation stopped there, or the temperature ran away.</figcaption>\n</figure>\n";
    return fig;
}

} // namespace varnesk::report
