#pragma once

#include "design/coresearch.h"
#include "transformer/buildsheet.h"

#include <nlohmann/json.hpp>

#include <string>

namespace varnesk::cli {

// The table's "Build:" section: core, insulation, currents, windings and fit.
std::string buildSection(const BuildSheet& sheet, const BuildSettings& settings, DecimalSymbol symbol);

// How the windings take the bobbin: "breadth 9.3 of 10 mm, height 2.1 of 3.5 mm, copper fill 0.3".
std::string fitWords(const BuildSheet& sheet, DecimalSymbol symbol);

// {"core", "insulation", "enamel", "busVoltage", "frequency", "skinDepth", "windings": [...],
// "capacitorRipple", "fit": {...}, "quantities": {NAME: TEXT}}, numbers in the sheet's units.
nlohmann::ordered_json buildJson(const BuildSheet& sheet, const BuildSettings& settings);

// The parts with `between` between each two.
std::string joined(const std::vector<std::string>& parts, std::string_view between);

// "Cores tried:" and a line for each core the search tried, with why it failed.
std::string candidatesSection(const CoreSearch& search);
// [{"core", "Ve", "passed", "reasons": [...]}, ...]
nlohmann::ordered_json candidatesJson(const CoreSearch& search);

// The catalogues as --cores and --wires list them.
std::string coreTable(std::span<const CoreShape> cores, DecimalSymbol symbol);
nlohmann::ordered_json coreListJson(std::span<const CoreShape> cores);
std::string materialTable(std::span<const losses::Material> materials, DecimalSymbol symbol);
nlohmann::ordered_json materialListJson(std::span<const losses::Material> materials);
std::string wireTable(std::span<const WireSize> wires, DecimalSymbol symbol);
nlohmann::ordered_json wireListJson(std::span<const WireSize> wires);

} // namespace varnesk::cli
