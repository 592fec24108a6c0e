#pragma once

// The windings of the build: what each is called in the sheet, and what the build makes of it.

#include "catalogue/buildparts.h"

#include <string_view>

namespace varnesk {

// A winding's current over one switching period: zero but for a straight ramp from `first` to
// `last` (A) that starts at `start` and lasts `duration` (both fractions of the period).
struct CurrentRamp {
    double start = 0;
    double duration = 0;
    double first = 0;
    double last = 0;
};

// One winding as the build sheet winds it.
struct WindingBuild {
    std::string_view name;       // "primary", "secondary", "auxiliary"
    std::string_view turnsField; // the page's field of its chosen turns: "zNp"
    double turns = 0;
    double peak = 0;   // A, the highest current
    double valley = 0; // A, the current at the other end of its ramp (0 in discontinuous mode)
    double rms = 0;    // A
    CurrentRamp ramp;
    double needed = 0; // mm, bare diameter that keeps the current density at the limit
    const WireSize* wire = nullptr;
    double bare = 0;    // mm
    double overall = 0; // mm
    int strands = 0;
    double density = 0; // A/mm² in the copper chosen
    double turnsPerLayer = 0;
    double layers = 0;
    double height = 0;   // mm of build height
    double width = 0;    // mm, the breadth its widest layer takes
    double meanTurn = 0; // mm, mean length of turn on the bobbin
};

// A section of the primary wound apart from the other (psp), inner first.
struct SectionBuild {
    double turns = 0;
    double layers = 0;
    double height = 0; // mm
};

// Whether a winding's layers can be counted: at least one turn of its wire fits across the bobbin.
// Where none does, the turns per layer, layers and height that the arithmetic gives (zero or
// negative) are no numbers to wind by, and the outputs say "does not fit" in their place.
inline constexpr std::string_view notFit = "does not fit";
inline bool layersCounted(const WindingBuild& w) {
    return !w.wire || w.turnsPerLayer >= 1;
}

namespace sheet {

class SheetRun;

// The sheet's quantities of one winding.
struct WindingNames {
    std::string_view name, turns, rms, needed, bare, overall, strands, density, perLayer, layers, height,
        width, resistance, porosity, penetration, dowell, mean, harmonics, loss;
};
// clang-format off
inline constexpr WindingNames windingNames[3] = {
    {"primary", "zNp", "Iprms", "dnP", "dP", "odP", "kP", "JP", "tplP", "layP", "hP", "wP",
     "RdcP", "etaP", "dl1P", "Fr1P", "ImP", "SacP", "PwP"},
    {"secondary", "zNs", "Isrms", "dnS", "dS", "odS", "kS", "JS", "tplS", "layS", "hS", "wS",
     "RdcS", "etaS", "dl1S", "Fr1S", "ImS", "SacS", "PwS"},
    {"auxiliary", "zNf", "Iarms", "dnA", "dA", "odA", "kA", "JA", "tplA", "layA", "hA", "wA",
     "RdcA", "etaA", "dl1A", "Fr1A", "ImA", "SacA", "PwA"},
};
// clang-format on

// The primary's two sections in the psp arrangement, inner first.
struct SectionNames {
    std::string_view turns, layers, height;
};
inline constexpr SectionNames primarySections[2] = {{"zNp1", "layP1", "hP1"}, {"zNp2", "layP2", "hP2"}};

// The windings and the primary's sections as the sheet's quantities give them, with their currents.
void readWindings(const SheetRun& run, bool valleys, const CoreShape& core);

} // namespace sheet

} // namespace varnesk
