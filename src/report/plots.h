#pragma once

#include "design/sweep.h"
#include "designrecord.h"
#include "svg.h"

#include <string>

namespace varnesk::report {

// The report's first three figures as inline SVG: the results of the design chain over the
// page's sweep plan (or why there is no sweep), the flux densities against their limits, and the
// values the chosen parts give against the designed ones.
std::string designFigures(const DesignRecord& record, const Sweep& sweep);

// The losses of the sweep's designs, each chosen, verified and built on this design's core, with
// this design's own from its build. Needs the record's build, with the losses of a material, and
// a sweep with its points.
std::string lossFigure(const DesignRecord& record, const Sweep& sweep);

// The value axis at the left of a plot: a grid line and its number at each tick, and the axis.
void yAxis(Svg& svg, const Axis& axis, double left, double right, double top, double bottom,
           DecimalSymbol symbol);
// The swept quantity along the foot of a plot: ticks, their numbers, the axis and its caption.
void sweptAxis(Svg& svg, const Axis& axis, double left, double right, double bottom,
               const std::string& caption, DecimalSymbol symbol);

// A number for a label: four significant digits in the page's notation.
std::string shortNumber(double v, DecimalSymbol symbol);

} // namespace varnesk::report
