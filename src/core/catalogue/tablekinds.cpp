// The kinds of data table and their columns. A new kind is one entry here and its file in
// data/; a new column one line in its kind.

#include "catalogue/table.h"

namespace varnesk {

namespace {

constexpr auto number = CellType::number;
constexpr auto text = CellType::text;
constexpr bool optionalColumn = false;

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
         {"Ae", "mm^2", number},
         {"le", "mm", number},
         {"Ve", "mm^3", number},
         {"Amin", "mm^2", number},
         {"AL", "nH", number},
         {"material", "", text},
         {"breadth", "mm", number},
         {"height", "mm", number},
         {"MLT", "mm", number},
         {"basis", "", text},
         {"mas", "", text, optionalColumn},
     }},
    {"wire", "wires.csv", true, "a round winding wire",
     {
         {"wire", "", text},
         {"insulation", "", text},
         {"d", "mm", number},
         {"od", "mm", number},
         {"basis", "", text},
     }},
    {"material", "materials.csv", true, "a power ferrite with its Steinmetz loss fit",
     {
         {"material", "", text},
         {"maker", "", text},
         {"k", "W/m^3", number},
         {"alpha", "", number},
         {"beta", "", number},
         {"ct2", "1/degC^2", number},
         {"ct1", "1/degC", number},
         {"ct0", "", number},
         {"fmin", "Hz", number},
         {"fmax", "Hz", number},
         {"Bsat100", "T", number},
         {"basis", "", text},
     }},
};
// clang-format on

} // namespace

std::span<const TableSchema> tableSchemas() {
    return schemas;
}

} // namespace varnesk
