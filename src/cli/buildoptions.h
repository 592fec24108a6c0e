#pragma once

#include "catalogue/buildcatalogue.h"
#include "transformer/buildsheet.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace varnesk::cli {

// What the command line asks of the build sheet.
struct BuildRequest {
    std::string core; // --core NAME, "auto", or empty
    // Whether the core's Ae is typed into the page before the items run, as --core does (a core
    // of an opened design file builds on the page as it stands).
    bool coreTypesArea = true;
    bool listCores = false;
    bool listWires = false;
    bool listMaterials = false;
    std::string material; // --material NAME
    BuildSettings settings;
    std::string insulationText;
    std::string arrangementText;
    std::vector<std::string> parameterTexts; // one a build parameter, as typed
    std::string enamel;
    std::string mas;     // --mas FILE: the built transformer as a MAS document
    std::string openMas; // --open-mas FILE: the turns, inductance, core and wires of a MAS document
    std::vector<std::string> simulationTexts; // one a simulation parameter, as typed
    std::string spice;                        // --spice FILE: each operating point's circuit as a SPICE deck

    std::vector<std::string> insulationTexts; // one an insulation setting, as typed

    bool autoCore() const { return core == "auto"; }
};

// Adds --core, --insulation, --arrangement, --enamel, --material, the build parameters' options, --cores,
// --wires and --materials.
void addBuildOptions(CLI::App& app, BuildRequest& request);

// Reads the options' texts into the settings, with the decimal symbol of the run; throws
// UsageError for a bad value. `catalogues` give the wire classes --enamel may name.
void finishBuildOptions(const CLI::App& app, BuildRequest& request, DecimalSymbol symbol,
                        const BuildCatalogues& catalogues);

// The help's "Transformer build:" section, its settings listed from their declarations.
std::string buildHelp();

// A help text with the defaults it states taken from their declarations: "@--clamp-ratio@" becomes
// the build setting's default, "@--switch-rating@" the check parameter's, "@--enamel@" the class.
// Throws std::logic_error for an option that declares no default.
std::string withDeclaredDefaults(std::string text);

// The core --core names; throws UsageError for a name the catalogue lacks.
const CoreShape& namedCore(const BuildCatalogues& catalogues, std::string_view name);

} // namespace varnesk::cli
