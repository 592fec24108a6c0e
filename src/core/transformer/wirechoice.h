#pragma once

#include "catalogue/buildparts.h"

#include <optional>
#include <span>

namespace varnesk {

// The wire a winding is wound with: one or several strands in parallel.
struct WireChoice {
    const WireSize* wire = nullptr;
    int strands = 0;
};

// Chooses the wire for a winding from the wires of one class, thinnest first. `needed` is the
// bare diameter that keeps the current density at its limit, `skinLimit` twice the skin depth
// (all in mm), `current` the winding's RMS current in A and `density` the limit in A/mm².
// - needed ≤ skinLimit: one strand of the thinnest wire at least `needed` thick;
// - otherwise, or when no wire is that thick: the thickest wire at most `skinLimit` thick (the
//   thinnest of all when none is), in the fewest parallel strands whose copper keeps the
//   current density at or below the limit.
// Nothing when there is no wire, or the current or limits are not positive numbers.
std::optional<WireChoice> chooseWire(std::span<const WireSize* const> wires, double needed, double skinLimit,
                                     double current, double density);

} // namespace varnesk
