// The kinds of data table and their columns. A new kind is one entry here and its file in
// data/; a new column one line in its kind.

#include "catalogue/table.h"

#include "physics/lossformulas.h"

#include <cstdio>
#include <string>
#include <vector>

namespace varnesk {

namespace {

constexpr auto number = CellType::number;
constexpr auto text = CellType::text;
constexpr bool optionalColumn = false;
constexpr bool requiredColumn = true;
constexpr bool positive = true;

// A number as a message shows it, to four significant digits.
std::string shortNumber(double value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.4g", value);
    return digits;
}

std::string formatRange(const double (&range)[2]) {
    return shortNumber(range[0]) + " to " + shortNumber(range[1]);
}

// Exponents of a power ferrite's Steinmetz fit that no material has: the loss per cycle grows
// with frequency (alpha at least 1, hysteresis alone) and no faster than eddy currents with a
// margin (alpha at most 3); the loss grows with the flux at least in proportion (beta at least 1)
// and ferrites' fits lie near 2 to 3 (beta at most 4). The temperature factor is above 0 over
// the temperatures a core may meet, -40 to 200 degC (ferrites lose their magnetism near 200 to
// 300 degC): a loss is never negative.
constexpr double alphaRange[] = {1, 3};
constexpr double betaRange[] = {1, 4};
constexpr double coolest = -40;
constexpr double hottest = 200;

std::optional<RowFault> exponentOutside(const TableRow& row, std::string_view column,
                                        const double (&range)[2]) {
    const double value = row.number(column).value_or(range[0]);
    if (value >= range[0] && value <= range[1])
        return std::nullopt;
    return RowFault{column, shortNumber(value) + " is outside " + formatRange(range) +
                                ", the range of a Steinmetz exponent of a power ferrite"};
}

std::optional<RowFault> materialCheck(const TableRow& row) {
    if (auto fault = exponentOutside(row, "alpha", alphaRange))
        return fault;
    if (auto fault = exponentOutside(row, "beta", betaRange))
        return fault;
    const double ct2 = row.number("ct2").value_or(0);
    const double ct1 = row.number("ct1").value_or(0);
    const double ct0 = row.number("ct0").value_or(0);
    // The parabola's lowest point over the range: an end, or its vertex where it lies inside.
    std::vector<double> temperatures = {coolest, hottest};
    if (ct2 > 0 && ct1 / (2 * ct2) > coolest && ct1 / (2 * ct2) < hottest)
        temperatures.push_back(ct1 / (2 * ct2));
    for (const double t : temperatures) {
        const double factor = losses::formulas::temperatureFactor(ct2, ct1, ct0, t);
        if (!(factor > 0))
            return RowFault{"ct0", "the temperature factor ct2*T^2 - ct1*T + ct0 is " + shortNumber(factor) +
                                       " at " + shortNumber(t) +
                                       " degC: it must stay above 0 from -40 to 200 degC, as a loss does"};
    }
    return std::nullopt;
}

std::optional<RowFault> wireCheck(const TableRow& row) {
    if (row.number("od").value_or(0) < row.number("d").value_or(0))
        return RowFault{"od", shortNumber(*row.number("od")) + " mm is below the bare diameter d of " +
                                  shortNumber(*row.number("d")) +
                                  " mm: the overall diameter is over the insulation"};
    return std::nullopt;
}

// A kind a row, its columns under it.
// clang-format off
const TableSchema schemas[] = {
    {"e96", "e96.csv", false, "a value of the E96 series (1 % resistors), as its three significant digits",
     {
         {"mantissa", "", number},
         {"basis", "", text, optionalColumn},
     }},
    {"core", "cores.csv", true, "a ferrite core set with its effective parameters and coil former",
     {
         {"core", "", text},
         {"aliases", "", text, optionalColumn},
         {"Ae", "mm^2", number, requiredColumn, positive},
         {"le", "mm", number, requiredColumn, positive},
         {"Ve", "mm^3", number, requiredColumn, positive},
         {"Amin", "mm^2", number, requiredColumn, positive},
         {"AL", "nH", number, requiredColumn, positive},
         {"material", "", text},
         {"breadth", "mm", number, requiredColumn, positive},
         {"height", "mm", number, requiredColumn, positive},
         {"MLT", "mm", number, requiredColumn, positive},
         {"basis", "", text},
         {"mas", "", text, optionalColumn},
     }},
    {"wire", "wires.csv", true, "a round winding wire",
     {
         {"wire", "", text},
         {"insulation", "", text},
         {"d", "mm", number, requiredColumn, positive},
         {"od", "mm", number, requiredColumn, positive},
         {"basis", "", text},
     }, wireCheck},
    {"material", "materials.csv", true, "a power ferrite with its Steinmetz loss fit",
     {
         {"material", "", text},
         {"maker", "", text},
         {"k", "W/m^3", number, requiredColumn, positive},
         {"alpha", "", number},
         {"beta", "", number},
         {"ct2", "1/degC^2", number},
         {"ct1", "1/degC", number},
         {"ct0", "", number},
         {"fmin", "Hz", number, requiredColumn, positive},
         {"fmax", "Hz", number, requiredColumn, positive},
         {"Bsat100", "T", number, requiredColumn, positive},
         {"basis", "", text},
     }, materialCheck},
};
// clang-format on

} // namespace

std::span<const TableSchema> tableSchemas() {
    return schemas;
}

} // namespace varnesk
