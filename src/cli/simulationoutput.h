#pragma once

#include "simulation/simulation.h"

#include <nlohmann/json.hpp>

#include <string>

namespace varnesk::cli {

// The table's "Simulation:" section: for each operating point the mode, and the simulated and
// calculated figures with their difference in %.
std::string simulationSection(const SimulationOutcome& outcome, DecimalSymbol symbol);

// [{"point", "mode": {"simulated", "calculated"}, "figures": {KEY: {"simulated", "calculated",
// "difference"}}, "periods": {"settle", "measured"}}, ...].
nlohmann::ordered_json simulationJson(const SimulationOutcome& outcome);

// "Simulation netlist, low line:" and a line for each value: name, value, unit, formula and origin.
std::string netlistExplainSection(const SimulationOutcome& outcome, DecimalSymbol symbol);
// [{"point", "values": [{"name", "value", "unit", "formula", "origin"}]}, ...]
nlohmann::ordered_json netlistExplainJson(const SimulationOutcome& outcome);

// Writes each operating point's deck, atomically, to a file named from `path` with the point's name
// before the extension ("charger.cir": "charger-low-line.cir", "charger-high-line.cir"); returns
// the names written.
std::vector<std::string> writeSpiceFiles(const std::string& path, const std::vector<Netlist>& netlists);
// Refuses, as a usage error, a --spice FILE that the decks cannot be named from: one with no
// file part ("dir/", "..") or one that exists and is no regular file (a folder, /dev/null).
void checkSpiceName(const std::string& path);

// The help's paragraphs on simulate and --spice, up to the heading of its settings.
std::string simulationHelp();

} // namespace varnesk::cli
