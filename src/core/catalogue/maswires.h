#pragma once

#include "catalogue/buildparts.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// A wire file that cannot be read: the message names the file, the line and the key.
class WireFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What a wire file of the magnetics agnostic structure (MAS) gave.
struct MasWires {
    std::vector<WireSize> wires; // its round wires, in file order
    std::size_t skipped = 0;     // wires of other types (litz, rectangular, foil)
};

// Reads a MAS wire file: JSON lines, one wire object a line, blank lines ignored. A round wire
// ("type": "round") needs "name", "conductingDiameter" and "outerDiameter", in metres, each a
// number or an object whose "nominal", else "maximum", else "minimum" is taken. Its insulation
// class follows "coating": enamelled of grade N gives "gradeN", insulated in three or more layers
// "tiw". Throws WireFileError for a line that is not such an object, a duplicate name, or a file
// without a round wire; then nothing of the file is kept.
MasWires readMasWires(std::string_view text, std::string_view fileName);

// Whether a JSON-lines text looks like a MAS wire file: its first object has a
// "conductingDiameter".
bool looksLikeMasWires(std::string_view text);

} // namespace varnesk
