#pragma once

#include "pipeline.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varnesk::cli {

// One --sweep NAME=FROM:TO:COUNT: COUNT evenly spaced values from FROM to TO.
struct SweepAxis {
    FieldId field = 0;
    double from = 0;
    double to = 0;
    std::uint64_t count = 1;

    // Value i, FROM + i × (TO − FROM) ÷ (COUNT − 1), as its number text; the ends are FROM
    // and TO themselves.
    std::string text(std::uint64_t i, DecimalSymbol symbol) const;
};

// The most designs one sweep computes.
constexpr std::uint64_t maxSweepDesigns = 1'000'000'000;

// Reads the --sweep texts; throws UsageError for an unknown field, a field the actions
// write, a field swept twice or set by a NAME=TEXT item, an unreadable FROM or TO, a COUNT
// that is not a whole number of at least 1, or a grid of more than maxSweepDesigns.
std::vector<SweepAxis> parseSweeps(const PageSpec& page, const std::vector<std::string>& sweeps,
                                   const RunOptions& options);

// The designs of the grid, the first axis outermost.
std::uint64_t gridSize(const std::vector<SweepAxis>& axes);

// Computes every design of the grid and writes it as batch mode does, in grid order; a
// summary goes to standard error. Returns the exit status.
int runSweep(const PageSpec& page, const std::vector<SweepAxis>& axes, const RunOptions& options);

} // namespace varnesk::cli
