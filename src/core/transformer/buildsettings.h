#pragma once

#include "insulation/insulationsettings.h"
#include "model/bilingual.h"
#include "model/checkparameters.h"
#include "number/decimalsymbol.h"
#include "physics/losses.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnesk {

// How the windings are kept apart for mains isolation.
enum class Insulation {
    margin, // margin tape at both sides of the winding breadth, enamelled wire throughout
    tiw,    // no margins: the secondary in triple-insulated wire
};
std::string_view insulationName(Insulation insulation); // "margin", "tiw"
std::optional<Insulation> insulationFromName(std::string_view name);

// The order of the windings outward from the centre leg.
enum class Arrangement {
    ps,  // primary, secondary, auxiliary
    psp, // the primary split in two sections around the secondary, the auxiliary outermost
};
std::string_view arrangementName(Arrangement arrangement); // "ps", "psp"
std::optional<Arrangement> arrangementFromName(std::string_view name);

// The settings of a build beyond the page's texts and the core.
struct BuildSettings {
    Insulation insulation = Insulation::margin;
    double currentDensity = 5;     // A/mm², the limit J
    double supplyCurrent = 3;      // mA, the controller's supply current drawn from the auxiliary winding
    double margin = 3;             // mm of margin tape at each side of the winding breadth
    double tapeLayers = 3;         // layers of insulating tape between windings and over the last
    double tapeThickness = 0.025;  // mm, one layer of tape
    double fillLimit = 0.4;        // largest practical copper fill factor of the winding area
    std::string enamel = "grade2"; // the insulation class of the enamelled wire
    double ambient = 40;           // °C around the transformer
    // The input range's operating points.
    double bulkCapacitance = 0;  // µF of the bulk capacitor; 0: 3 µF per watt of output power
    double mainsFrequency = 50;  // Hz
    double conductionTime = 3;   // ms, the bridge's conduction time in each half cycle
    double lossAllocation = 0.5; // the share of the losses on the secondary side
    // The temperatures the checks accept.
    double riseLimit = 40;     // K of hot-spot rise above the ambient
    double hotSpotLimit = 130; // °C, the hot spot
    // The core's ferrite, by its name in the material catalogue; empty: the core's own, the
    // material its row of the core catalogue names.
    std::string material;
    Arrangement arrangement = Arrangement::ps;
    double clampRatio = 1.5; // kc: the RCD clamp's voltage over the reflected voltage
    // The circuit simulation of the build.
    double outputCapacitance = 0;   // µF of the output capacitor; 0: from the ripple rule
    double outputEsr = 0.02;        // Ω, the output capacitor's equivalent series resistance
    double simulationTimeLimit = 5; // s, the longest a simulation of one operating point may run
    // The values the build's checks compare with (the switch's rating, the drain's share of it).
    CheckOptions checks;
    InsulationSettings insulationStandard; // how the primary-to-secondary insulation is judged
    // The materials `material` is looked up in; empty: the installed material catalogue.
    std::span<const losses::Material> materials;
};

// A number setting of a build, declared once: the command line's options and --help, the report
// and the window's build dialog list it from here, and read it with readParameter. Its wording is
// ParameterWording::setting.
struct BuildParameter : Parameter {
    double BuildSettings::*value = nullptr;
};
std::span<const BuildParameter> buildParameters();
// The settings of the circuit simulation, declared the same way; apart from buildParameters so
// that a build that is not simulated lists, shows and records what it did before.
std::span<const BuildParameter> simulationParameters();

} // namespace varnesk
