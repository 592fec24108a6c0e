#pragma once

// The wires the windings take and how they fit the bobbin.

#include "catalogue/buildparts.h"
#include "model/chain.h"
#include "model/checks.h"
#include "transformer/buildsettings.h"

#include <span>
#include <string_view>
#include <vector>

namespace varnesk {

// How the windings fit the bobbin.
struct BuildFit {
    double margin = 0;      // mm at each side
    double usable = 0;      // mm of breadth between the margins
    double breadthUsed = 0; // mm, widest layer plus both margins
    double breadth = 0;     // mm, the bobbin's winding breadth
    double heightUsed = 0;  // mm, windings and tape
    double height = 0;      // mm, the bobbin's winding height
    double fill = 0;        // copper cross-section over the winding area
    bool fits = false;
};

namespace sheet {

class SheetRun;

// The steps after the currents: skin depth and the diameters the windings need.
void addWireSteps(std::vector<Step>& steps, std::string_view frequency);
// The steps after the wires are chosen: density, layers, build height and fill.
std::vector<Step> fitSteps(Arrangement arrangement);
// The checks of the wires and the fit, after the recipe's own.
void addFitChecks(std::vector<CheckSpec>& c);

// Chooses each winding's wire of the catalogue for the current it carries and writes its
// diameters and strands; a winding that none carries stops the build.
void chooseWires(const SheetRun& r, std::span<const WireSize> wires, const BuildSettings& settings);
// How the windings fit, as the sheet's quantities and checks give it.
void readFit(const SheetRun& r, const CoreShape& core);

} // namespace sheet

} // namespace varnesk
