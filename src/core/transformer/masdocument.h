#pragma once

#include "catalogue/buildcatalogue.h"
#include "catalogue/filereading.h"
#include "transformer/buildsheet.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// The exchange with OpenMagnetics' tools through MAS (Magnetic Agnostic Structure), the open,
// schema-validated format in which they describe a magnetic, its operating points and its results.

// A MAS document that cannot be read back: the message names the file and the first part missing,
// with control characters of the file's text escaped.
class MasDocumentError : public std::runtime_error {
  public:
    explicit MasDocumentError(const std::string& what) : std::runtime_error(printable(what)) {}
};

// The samples of each waveform over one period, at equidistant times from 0 on.
inline constexpr int masSamples = 256;

// The wire's name in MAS: "Round 0.4 - Grade 2" for enamelled wire of the catalogue's grades (the
// nominal diameter without trailing zeros); a MAS file's own wires, and all others, by their name.
std::string masWireName(const WireSize& wire);

// The waveform sampled at `count` equidistant times t = i / count of its period; at a jump, the
// value after it.
std::vector<double> sampleWave(const losses::PiecewiseLinearWave& wave, int count);

// The built transformer as a MAS 1.0 document of conformance class B: the inputs (design
// requirements, the operating points' waveforms per winding), the magnetic (core and coil by their
// functional descriptions) and the outputs (the losses of each operating point). `material` is the
// core's ferrite. The build must have run to its end with its operating points; throws
// std::invalid_argument otherwise.
nlohmann::ordered_json masDocument(const BuildSheet& sheet, const BuildSettings& settings,
                                   DecimalSymbol symbol);

// One winding of a MAS document's coil.
struct MasWinding {
    double turns = 0;
    const WireSize* wire = nullptr; // null where the winding names no wire
};

// What a MAS document gives of a design, found in the catalogues.
struct MasDesign {
    double inductance = 0;            // H, the magnetising inductance
    std::vector<MasWinding> windings; // in the coil's order: primary, secondary, then auxiliary if any
    const CoreShape* core = nullptr;
    const losses::Material* material = nullptr;
};

// The most windings a MAS document's coil may list: those a build winds (primary, secondary,
// auxiliary); the auxiliary may be left out.
inline constexpr std::size_t masWindingsMost = windingKinds().size();

// Reads a MAS document's magnetising inductance, its windings' turns and wires (primary,
// secondary, then auxiliary, in the coil's order) and its core's shape and material. Throws
// MasDocumentError naming the file and the first key that is missing, or the first core,
// material or wire that the catalogues lack.
MasDesign readMasDocument(std::string_view text, std::string_view fileName,
                          const BuildCatalogues& catalogues);

} // namespace varnesk
