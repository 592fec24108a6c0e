#pragma once

#include "transformer/buildsheet.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace varnesk {

// The windings table of a build, as the command line, the report and the window show it: a row a
// winding in the sheet's order, the primary's sections of psp right after the primary. Each
// surface writes the numbers in its own format.
struct WindingRow {
    std::string_view name;       // the winding's ("primary"); a section's place ("inner", "outer")
    std::string_view turnsField; // the page's field of its turns ("zNp"); a section's winding's
    std::size_t winding = 0;     // its place in the sheet's windings (a section: its winding's)
    bool section = false;        // a section of the winding above it, with its turns, layers and height
    double turns = 0;
    double peak = 0; // A
    double rms = 0;  // A
    const WireSize* wire = nullptr;
    int strands = 0;
    double bare = 0;    // mm
    double overall = 0; // mm
    double density = 0; // A/mm²
    // None where not one turn of the wire fits across: the arithmetic's counts are no numbers to
    // wind by, and the surfaces say notFit in their place.
    std::optional<double> turnsPerLayer;
    std::optional<double> layers;
    std::optional<double> height; // mm
};

// The rows of a sheet's windings. The primary's sections follow it only in psp and where every
// winding's layers are counted.
std::vector<WindingRow> windingRows(const BuildSheet& sheet);

} // namespace varnesk
