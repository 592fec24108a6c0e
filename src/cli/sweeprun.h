#pragma once

#include "design/sweep.h"
#include "pipeline.h"

#include <string>
#include <vector>

namespace varnesk::cli {

// Reads the --sweep texts; throws UsageError for an unknown field, a field the actions
// write, a field swept twice or set by a NAME=TEXT item, an unreadable FROM or TO, a COUNT
// that is not a whole number of at least 1, or a grid of more than maxSweepDesigns.
std::vector<SweepAxis> parseSweeps(const PageSpec& page, const std::vector<std::string>& sweeps,
                                   const RunOptions& options);

// Computes every design of the grid and writes it as batch mode does, in grid order; a
// summary goes to standard error. Returns the exit status.
int runSweep(const PageSpec& page, const std::vector<SweepAxis>& axes, const RunOptions& options);

} // namespace varnesk::cli
