#pragma once

#include "catalogue/buildparts.h"
#include "catalogue/filereading.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// A wire file that cannot be read: the message names the file, the line and the key.
// Control characters of the file's text are shown escaped.
class WireFileError : public std::runtime_error {
  public:
    explicit WireFileError(const std::string& what) : std::runtime_error(printable(what)) {}
};

// Wires of one type that a MAS file gave and the build cannot wind.
struct SkippedKind {
    std::string kind; // the wire's "type": "litz", "foil", "rectangular"
    std::size_t count = 0;
};

// What a wire file of the magnetics agnostic structure (MAS) gave.
struct MasWires {
    std::vector<WireSize> wires;           // its round wires, in file order
    std::size_t skipped = 0;               // wires of other types (litz, rectangular, foil)
    std::vector<SkippedKind> skippedKinds; // those by type, in the order first met
};

// "2 litz, 1 foil": the wires skipped, by type.
std::string skippedText(const std::vector<SkippedKind>& kinds);

// Reads a MAS wire file: JSON lines, one wire object a line, blank lines ignored. A round wire
// ("type": "round") needs "name", "conductingDiameter" and "outerDiameter", in metres, each a
// number or an object whose "nominal", else "maximum", else "minimum" is taken. Its insulation
// class follows "coating": enamelled of grade N gives "gradeN" ("fiwN" for fully insulated wire,
// whose "standard" is IEC 60317-56 or whose name holds "FIW"), insulated in three or more layers
// "tiw". Diameters are rounded to the nanometre. A name given again by another maker
// ("manufacturerInfo": {"name": ...}) is kept with the maker in brackets: "Round 0.2 - Grade 1
// (Elektrisola)". Throws WireFileError for a line that is not such an object, a name given twice
// by one maker (naming both lines), or a file without a round wire; then nothing of the file is
// kept.
MasWires readMasWires(std::string_view text, std::string_view fileName);
// The same of lines as they come (of a file read a line at a time).
MasWires readMasWires(const NextLine& nextLine, std::string_view fileName);

// Whether a JSON-lines text looks like a MAS wire file: its first object has a
// "conductingDiameter" or a "type" of MAS's wires (round, litz, foil, rectangular, planar).
bool looksLikeMasWires(std::string_view text);

} // namespace varnesk
