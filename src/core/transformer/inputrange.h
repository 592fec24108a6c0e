#pragma once

#include "transformer/buildsheet.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// A cell of the input-range table: a number, a word (the mode), or neither where the point does
// not have the quantity (its losses before the windings are known).
struct InputRangeCell {
    std::optional<double> number;
    std::string_view word;
};

// A quantity of the operating points: its label with the unit ("peak A") and a cell a point.
struct InputRangeRow {
    std::string label;
    std::vector<InputRangeCell> cells;
};

// The sheet's operating points as a table, a row a quantity in the order the outputs show them:
// bus, mode, frequency, D, Ds, the currents, the flux, the losses (each winding's), rise and hot
// spot, the last two the word "runaway" at a point whose temperature ran away. Empty when the
// sheet has no operating points.
std::vector<InputRangeRow> inputRangeRows(const BuildSheet& sheet);

// Why a temperature ran away, for the words "thermal runaway: ...", in place of temperatures that
// mean nothing past it: the hot spot passed the hottest the thermal model describes
// (losses::modelLimitCelsius), or it kept rising while the losses grew with it.
std::string runawayWords(const BuildLosses& point);

// A copper fill factor above 1 in words: "the windings' copper alone needs 6.009 times the
// bobbin's winding area", the number as `number` writes it.
std::string overfillWords(double fill, const std::function<std::string(double)>& number);

// The breadth and height the windings take of the bobbin's, with each number as `number` writes
// it: "breadth 9.3 of 10 mm, height 2.1 of 3.5 mm", or "breadth does not fit in 4.3 mm, ..."
// where a winding's layers cannot be counted.
std::string fitSpanWords(const BuildSheet& sheet, const std::function<std::string(double)>& number);

// What the gap says, with each number as `number` writes it: "the core needs 0.45 mm (fringing
// factor 1.2, ungapped AL 2700 nH); the page's zLg is 0.42 mm", or that no gap reaches the
// inductance.
std::string gapText(const CoreGap& gap, const std::function<std::string(double)>& number);

} // namespace varnesk
