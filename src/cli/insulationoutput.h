#pragma once

// The insulation coordination on the command line: its options, its help, its lines in the table
// and in --explain, and its JSON object.

#include "insulation/insulationsettings.h"
#include "transformer/buildsheet.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace varnesk::cli {

// Adds an option for each insulation setting (--insulation-grade …); `texts` keeps what is typed,
// one a setting in the order of insulationOptions().
void addInsulationOptions(CLI::App& app, std::vector<std::string>& texts);

// Reads the given options' texts into `settings`; throws UsageError naming the option for a
// refused text, and for settings the standard's tables cannot judge together.
void finishInsulationOptions(const CLI::App& app, const std::vector<std::string>& texts,
                             InsulationSettings& settings, DecimalSymbol symbol);

// The help's paragraph on the insulation coordination: its settings with their defaults, what it
// computes and from which tables, what it does not, and its outputs.
std::string insulationHelp();

// The build section's "Insulation (IEC 62368-1)" table and its notes; empty without a coordination.
std::string insulationSection(const BuildSheet& sheet, DecimalSymbol symbol);

// --explain's lines: each row of the table as "quantity = required: basis".
std::string insulationExplainSection(const BuildSheet& sheet, DecimalSymbol symbol);

// Puts "insulationCoordination" into the build's JSON object, where the sheet has one.
void addInsulationJson(nlohmann::ordered_json& build, const BuildSheet& sheet);

} // namespace varnesk::cli
