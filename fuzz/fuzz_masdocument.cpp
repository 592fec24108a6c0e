// Fuzzer of the MAS document reader of --open-mas: any text is either refused with
// MasDocumentError or read as parts of the program's catalogues, whole turns above 0 and an
// inductance above 0 up to 10 H.
// Input: the document's text.

#include "catalogue/buildcatalogue.h"
#include "fail.h"
#include "transformer/masdocument.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace varnesk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const BuildCatalogues& catalogues = programBuildCatalogues();
    MasDesign design;
    try {
        design = readMasDocument(text, "fuzz.json", catalogues);
    } catch (const MasDocumentError&) {
        return 0;
    }
    if (!design.core || !design.material)
        fuzzFail("MAS document", "no core or material");
    if (!(design.inductance > 0) || !(design.inductance <= 10))
        fuzzFail("MAS document", "an inductance out of its range");
    if (design.windings.size() < 2 || design.windings.size() > masWindingsMost)
        fuzzFail("MAS document", "a coil of other than two or three windings");
    for (const MasWinding& w : design.windings)
        if (!(w.turns > 0) || w.turns != std::floor(w.turns))
            fuzzFail("MAS document", "turns that are not whole and above 0");
    return 0;
}
