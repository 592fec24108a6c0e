#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnesk::report {

// An axis over [lo, hi] with ticks every `step`, at round numbers (1, 2 or 5 times a power of ten).
struct Axis {
    double lo = 0;
    double hi = 1;
    double step = 1;

    // An axis that covers min to max in about `ticks` steps.
    static Axis covering(double min, double max, int ticks = 5);
    std::vector<double> ticks() const;
    // Where v lies between the pixel positions a (at lo) and b (at hi).
    double map(double v, double a, double b) const { return a + (v - lo) / (hi - lo) * (b - a); }
};

// A small SVG writer for inline figures. Styles come from classes that the document's style
// sheet defines; every text is escaped.
class Svg {
  public:
    Svg(double width, double height, std::string_view label, std::string_view id);

    void line(double x1, double y1, double x2, double y2, std::string_view cls);
    // Joined points; a break in a series is a separate call.
    void polyline(const std::vector<std::pair<double, double>>& points, std::string_view cls);
    void rect(double x, double y, double w, double h, std::string_view cls);
    void circle(double x, double y, double r, std::string_view cls);
    enum class Anchor { start, middle, end };
    void text(double x, double y, std::string_view text, Anchor anchor = Anchor::start,
              std::string_view cls = {}, bool vertical = false);

    // The finished <svg> element.
    std::string finish();

  private:
    void number(double v);
    void attribute(std::string_view name, double v);
    std::string out_;
};

} // namespace varnesk::report
