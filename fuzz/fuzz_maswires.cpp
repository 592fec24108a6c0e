// Fuzzer of the MAS wire reader: any text is either refused with WireFileError or read as round
// wires with distinct names and diameters in millimetres, the outer not below the bare.
// Input: the file's text.

#include "catalogue/maswires.h"
#include "fail.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

using namespace varnesk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)looksLikeMasWires(text);
    MasWires read;
    try {
        read = readMasWires(text, "fuzz.jsonl");
    } catch (const WireFileError&) {
        return 0;
    }
    if (read.wires.empty())
        fuzzFail("MAS wires", "no wire read");
    std::set<std::string> names;
    for (const WireSize& w : read.wires) {
        if (w.name.empty() || !names.insert(w.name).second)
            fuzzFail("MAS wires", "an empty or repeated name", w.name);
        // Read in metres up to 0.1 m, kept in millimetres.
        if (!(w.bare > 0) || !(w.bare <= 100) || !std::isfinite(w.overall) || w.overall < w.bare)
            fuzzFail("MAS wires", "a diameter out of its range", w.name);
        if (w.insulation.empty())
            fuzzFail("MAS wires", "no insulation class", w.name);
    }
    return 0;
}
