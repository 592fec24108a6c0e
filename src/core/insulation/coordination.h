#pragma once

// The coordination of the insulation between a flyback transformer's primary and secondary by
// IEC 62368-1:2018 (ed. 3): what the standard requires for the product's settings and working
// voltage, what the build provides, and the checks between the two.

#include "insulation/insulationsettings.h"
#include "model/checks.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// How the build keeps the secondary from the primary.
struct InsulationBuild {
    enum class Construction {
        marginTape,     // margin tape at both sides of the winding breadth, tape layers between the windings
        tripleInsulated // the secondary in triple-insulated wire
    };
    Construction construction = Construction::marginTape;
    double margin = 3;            // mm of margin tape at each side
    int tapeLayers = 3;           // layers of tape between the primary and the secondary
    double tapeThickness = 0.025; // mm, one layer
};

// A value of the coordination with the row of the table it comes from.
struct InsulationValue {
    double value = 0;
    std::string basis;
};

struct InsulationCoordination {
    InsulationSettings settings;
    InsulationValue workingPeak;       // V
    InsulationValue workingRms;        // V
    InsulationValue mainsTransient;    // V peak, the required withstand voltage
    InsulationValue clearanceRequired; // mm, with the altitude factor
    InsulationValue creepageRequired;  // mm
    // What the build provides between the windings, mm; nothing where a triple-insulated wire
    // stands in for the distances. `providedBasis` says how either was found.
    std::optional<double> clearanceProvided;
    std::optional<double> creepageProvided;
    std::string providedBasis;
    // Solid insulation: whether the grade asks for it (reinforced only), in words, and the layers
    // counted between the windings.
    bool solidRequired = false;
    std::string solidRequiredWords;
    std::string solidProvidedWords;
    int solidLayers = 0;
    std::string solidBasis;
    // The electric strength test, V peak or DC; nothing for functional insulation.
    std::optional<InsulationValue> testVoltage;
    static constexpr double typeTestSeconds = 60;
    static constexpr double productionTestSeconds = 1;
    // The checks that fired, in the order of insulationChecks(); passes when none is an error.
    std::vector<FiredCheck> checks;
    bool passes = false;
    // What the coordination does not compute and what the user must confirm.
    std::vector<std::string> notes;
};

// The rows of the coordination's checks: creepage-short, clearance-short and solid-insulation (an
// error below two layers, a warning at exactly two). Their fields name the coordination's
// quantities (insulationQuantities); the coordination runs them itself and hands them on as
// fired checks, so a build adds them to its own without its sheet holding the quantities.
std::span<const CheckSpec> insulationChecks();
// The quantities the checks read, by name: "CLreq", "CL", "CRreq", "CR", "layers", "tape", and
// the margin the build would need, "marginCL" and "marginCR" (mm at each side).
std::vector<std::pair<std::string_view, double>> insulationQuantities(const InsulationCoordination& c,
                                                                      const InsulationBuild& build);

// Why the tables cannot judge the settings, or nothing: a pollution degree other than 2, or an
// overvoltage category IV above 300 V (its 8000 V transient lies beyond the electric strength
// table).
std::optional<std::string> insulationSettingsFault(const InsulationSettings& settings);

// Coordinates the insulation for the settings, the drain's highest peak over the operating
// points (V: the bus plus the clamp) and the build. Throws std::invalid_argument with the sentence
// of insulationSettingsFault.
// The texts of numbers in the checks' messages and the bases use `symbol`.
InsulationCoordination coordinateInsulation(const InsulationSettings& settings, double drainPeak,
                                            const InsulationBuild& build, DecimalSymbol symbol = {});

// The coordination's verdict in words: "passes", "passes with 1 warning (solid-insulation)",
// "fails: creepage-short, clearance-short".
std::string insulationVerdict(const InsulationCoordination& c);

// One row of the "Insulation (IEC 62368-1)" table, as a test lab lists it: what is judged, what
// the standard requires, what the build provides (both empty where they do not apply) and where
// the value comes from.
struct InsulationRow {
    std::string_view quantity; // "Clearance"
    std::string required;      // "3 mm"
    std::string provided;      // "6 mm"
    std::string basis;
};
// The rows the table, --explain, the report and the build dialog render: working voltage, mains
// transient, clearance, creepage, solid insulation, test voltage and verdict. The required and
// provided numbers to `digits` significant digits (0: in full, as the bases give them).
std::vector<InsulationRow> insulationTable(const InsulationCoordination& c, DecimalSymbol symbol = {},
                                           int digits = 0);

} // namespace varnesk
