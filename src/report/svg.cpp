/*
 * Builds an SVG figure as one growing string and picks round-numbered axes for it. Axis works
 * apart from Svg: it chooses a range and step, and turns values into positions that the caller
 * passes to the drawing calls. The Svg constructor opens the element, the shapes append to the
 * same buffer in call order, so later ones lie over earlier ones, and finish closes it and hands
 * the text over.
 */
#include "svg.h"

#include "htmltext.h"

#include <cmath>
#include <cstdio>

namespace varnesk::report {

Axis Axis::covering(double min, double max, int ticks) {
    // Equal bounds leave no span to divide, so they are widened: 50 becomes 45 to 55, and 0
    // becomes -1 to 1.
    if (!(max > min)) {
        const double pad = min == 0 ? 1 : std::fabs(min) * 0.1;
        min -= pad;
        max += pad;
    }
    const double rough = (max - min) / ticks;
    // The power of ten at or below the rough step; the loop then takes its first multiple that is
    // large enough. For 0 to 23 in 5 steps, rough is 4.6 and power 1, so the step is 5 and the
    // axis runs from 0 to 25.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= rough) {
            step = m * power;
            break;
        }
    return Axis{std::floor(min / step) * step, std::ceil(max / step) * step, step};
}

std::vector<double> Axis::ticks() const {
    std::vector<double> t;
    // Rounded, since the quotient can land just below a whole number and a truncated count would
    // lose the last tick.
    const long n = std::lround((hi - lo) / step);
    for (long i = 0; i <= n && i <= 100; ++i) {
        const double v = lo + static_cast<double>(i) * step;
        t.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    }
    return t;
}

Svg::Svg(double width, double height, std::string_view label, std::string_view id) {
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" id=\"";
    appendEscaped(out_, id);
    out_ += "\" viewBox=\"0 0 ";
    number(width);
    out_ += ' ';
    number(height);
    out_ += "\" aria-label=\"";
    appendEscaped(out_, label);
    out_ += "\">\n<title>";
    appendEscaped(out_, label);
    out_ += "</title>\n";
}

void Svg::number(double v) {
    char buffer[32];
    // Coordinates keep one decimal, and a trailing .0 is dropped: 12.34 gives 12.3 and 12 gives
    // 12. A value such as -0.04 rounds to negative zero, which the test below turns into plain 0.
    const double r = std::round(v * 10) / 10;
    std::snprintf(buffer, sizeof buffer, "%.1f", r == 0 ? 0.0 : r);
    std::string_view s(buffer);
    if (s.size() > 2 && s.substr(s.size() - 2) == ".0")
        s.remove_suffix(2);
    out_ += s;
}

void Svg::attribute(std::string_view name, double v) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    number(v);
    out_ += '"';
}

namespace {
void classAttribute(std::string& out, std::string_view cls) {
    if (cls.empty())
        return;
    out += " class=\"";
    appendEscaped(out, cls);
    out += '"';
}
} // namespace

void Svg::line(double x1, double y1, double x2, double y2, std::string_view cls) {
    out_ += "<line";
    attribute("x1", x1);
    attribute("y1", y1);
    attribute("x2", x2);
    attribute("y2", y2);
    classAttribute(out_, cls);
    out_ += "/>\n";
}

void Svg::polyline(const std::vector<std::pair<double, double>>& points, std::string_view cls) {
    if (points.empty())
        return;
    out_ += "<polyline points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            out_ += ' ';
        number(points[i].first);
        out_ += ',';
        number(points[i].second);
    }
    out_ += '"';
    classAttribute(out_, cls);
    out_ += "/>\n";
}

void Svg::rect(double x, double y, double w, double h, std::string_view cls) {
    out_ += "<rect";
    attribute("x", x);
    attribute("y", y);
    attribute("width", w);
    attribute("height", h);
    classAttribute(out_, cls);
    out_ += "/>\n";
}

void Svg::circle(double x, double y, double r, std::string_view cls) {
    out_ += "<circle";
    attribute("cx", x);
    attribute("cy", y);
    attribute("r", r);
    classAttribute(out_, cls);
    out_ += "/>\n";
}

void Svg::text(double x, double y, std::string_view text, Anchor anchor, std::string_view cls,
               bool vertical) {
    out_ += "<text";
    attribute("x", x);
    attribute("y", y);
    if (anchor != Anchor::start)
        out_ += anchor == Anchor::middle ? " text-anchor=\"middle\"" : " text-anchor=\"end\"";
    // Turned about its own anchor point, so x and y still place it; the text reads upwards.
    if (vertical) {
        out_ += " transform=\"rotate(-90 ";
        number(x);
        out_ += ' ';
        number(y);
        out_ += ")\"";
    }
    classAttribute(out_, cls);
    out_ += '>';
    appendEscaped(out_, text);
    out_ += "</text>\n";
}

// Moves the buffer out, so call it once, after the last shape.
std::string Svg::finish() {
    out_ += "</svg>\n";
    return std::move(out_);
}

} // namespace varnesk::report
