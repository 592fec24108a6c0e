#pragma once

#include "simulation/simulation.h"

#include <string>
#include <string_view>

namespace varnesk::report {

// The report's "Simulation" section: the simulated and calculated figures of each operating point
// side by side, and a plot a point of the primary and secondary current and the drain voltage over
// the last three periods, the calculated peaks marked; or why the build was not simulated.
std::string simulationSection(const SimulationOutcome& outcome, DecimalSymbol symbol);

// The style rules the section needs beside the report's own.
std::string_view simulationStyleSheet();

} // namespace varnesk::report
