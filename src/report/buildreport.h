#pragma once

#include "transformer/buildsheet.h"

#include <string>
#include <string_view>

namespace varnesk::report {

// The report's "Transformer build" section: the core and settings, the windings, the losses, the
// input range and the clamp with their quantities at four significant digits, the fit with a
// to-scale drawing of the bobbin window, and further figures after it.
std::string buildSection(const BuildSheet& sheet, const BuildSettings& settings, DecimalSymbol symbol,
                         std::string_view figures = {});

// The report's appendix after every plot: the build's formulas with the texts they read and every
// text in full.
std::string buildFormulas(const BuildPlan& plan, const BuildSheet& sheet);

// The style rules the section needs beside the report's own.
std::string_view buildStyleSheet();

// The drawing alone: an inline <svg>, or empty when the build did not reach its layers.
std::string bobbinSvg(const BuildSheet& sheet, DecimalSymbol symbol);

} // namespace varnesk::report
