#pragma once

#include "model/chain.h"
#include "number/decimalsymbol.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnesk {

class PageSpec;

// The number a field's text reads as, or nothing when it does not read as one.
std::optional<double> numberIn(const FieldTexts& fields, FieldId field, DecimalSymbol symbol);

// One swept field: COUNT evenly spaced values from FROM to TO.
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

// The designs of the grid, the first axis outermost; maxSweepDesigns + 1 for a larger grid.
std::uint64_t gridSize(const std::vector<SweepAxis>& axes);

// Types the values of design `index` of the grid into their fields; the last axis changes fastest.
void setGridPoint(const std::vector<SweepAxis>& axes, std::uint64_t index, FieldTexts& fields,
                  DecimalSymbol symbol);

// The design chain run over the page's sweep plan (its report's trade-off), from the given
// texts; nothing of them changes.
struct Sweep {
    std::vector<double> x;                             // values typed into the swept field, ascending
    std::vector<std::vector<std::optional<double>>> y; // per plotted result, per x; empty where it stopped
    std::optional<double> own;                         // the page's own value of the swept field
    std::string problem;                               // why there is no sweep, or empty
};
Sweep sweepDesign(const PageSpec& page, const FieldTexts& fields, DecimalSymbol symbol);

} // namespace varnesk
