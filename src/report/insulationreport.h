#pragma once

#include "insulation/insulationsettings.h"
#include "transformer/buildsheet.h"

#include <string>

namespace varnesk::report {

// The build section's "Insulation (IEC 62368-1)" table (each quantity required and provided, with
// its basis) and the coordination's notes; empty where the sheet has no coordination.
std::string insulationReport(const BuildSheet& sheet, DecimalSymbol symbol);

// The insulation settings as rows of the build's settings table: name and meaning, text, the
// values each takes.
std::string insulationSettingRows(const InsulationSettings& settings);

} // namespace varnesk::report
