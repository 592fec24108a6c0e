#pragma once

#include "build/buildsheet.h"

#include <string>
#include <string_view>

namespace varnesk::report {

// The report's "Transformer build" section: the core and settings, the windings, the fit with a
// to-scale drawing of the bobbin window, further figures after it, and the build's formulas with
// the texts they read.
std::string buildSection(const BuildPlan& plan, const BuildSheet& sheet, const BuildSettings& settings,
                         DecimalSymbol symbol, std::string_view figures = {});

// The style rules the section needs beside the report's own.
std::string_view buildStyleSheet();

// The drawing alone: an inline <svg>, or empty when the build did not reach its layers.
std::string bobbinSvg(const BuildSheet& sheet, DecimalSymbol symbol);

} // namespace varnesk::report
