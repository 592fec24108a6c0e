#pragma once

// The windings of the build: what each is called in the sheet, and what the build makes of it.

#include "catalogue/buildparts.h"

#include <iterator>
#include <span>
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

// What a winding is for: the primary (wound whole, or in sections around the secondary), the
// secondary that carries the output, or the auxiliary winding that supplies the controller.
enum class WindingRole { primary, primarySection, secondary, auxiliary };

// One winding of the build: its role and the names of its quantities in the build sheet.
struct WindingKind {
    WindingRole role;
    std::string_view name;   // "primary"
    std::string_view called; // what the sheet's meanings call it: "the primary", "the auxiliary winding"
    std::string_view turns, rms, needed, bare, overall, strands, density, perLayer, layers, height, width,
        resistance, porosity, penetration, dowell, mean, harmonics, loss;
};

// clang-format off
inline constexpr WindingKind windingList[] = {
    {WindingRole::primary, "primary", "the primary", "zNp", "Iprms", "dnP", "dP", "odP", "kP", "JP", "tplP",
     "layP", "hP", "wP", "RdcP", "etaP", "dl1P", "Fr1P", "ImP", "SacP", "PwP"},
    {WindingRole::secondary, "secondary", "the secondary", "zNs", "Isrms", "dnS", "dS", "odS", "kS", "JS",
     "tplS", "layS", "hS", "wS", "RdcS", "etaS", "dl1S", "Fr1S", "ImS", "SacS", "PwS"},
    {WindingRole::auxiliary, "auxiliary", "the auxiliary winding", "zNf", "Iarms", "dnA", "dA", "odA", "kA",
     "JA", "tplA", "layA", "hA", "wA", "RdcA", "etaA", "dl1A", "Fr1A", "ImA", "SacA", "PwA"},
};
// clang-format on
// The sums and the checks over every winding (the build height H, the breadth used, the fill, the
// total loss and the per-winding checks) are written for these three.
static_assert(std::size(windingList) == 3,
              "the build's aggregates take a primary, a secondary and an auxiliary");

// The windings the build winds, in the order of the sheet's quantities: primary, secondary,
// auxiliary.
constexpr std::span<const WindingKind> windingKinds() {
    return windingList;
}

// The winding of a role among windingKinds(); every role but primarySection has one.
constexpr const WindingKind& windingOf(WindingRole role) {
    for (const WindingKind& w : windingList)
        if (w.role == role)
            return w;
    return windingList[0];
}

namespace sheet {

// The three windings by role, for the sums and checks written for three.
inline constexpr const WindingKind& primaryWinding = windingOf(WindingRole::primary);
inline constexpr const WindingKind& secondaryWinding = windingOf(WindingRole::secondary);
inline constexpr const WindingKind& auxiliaryWinding = windingOf(WindingRole::auxiliary);

} // namespace sheet

// One winding as the build sheet winds it.
struct WindingBuild {
    WindingRole role = WindingRole::primary;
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

// The primary's two sections in the psp arrangement, inner first.
struct SectionNames {
    std::string_view turns, layers, height;
};
inline constexpr SectionNames primarySections[2] = {{"zNp1", "layP1", "hP1"}, {"zNp2", "layP2", "hP2"}};

// The windings and the primary's sections as the sheet's quantities give them, with their currents.
void readWindings(const SheetRun& run, bool valleys, const CoreShape& core);

} // namespace sheet

} // namespace varnesk
