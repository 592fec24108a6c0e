/*
 * Carries a transformer build to and from a MAS document, one function for each direction. Writing
 * turns the sheet and settings into JSON text and hands it over whole to the atomic writer.
 * Opening reads the file, parses it against the catalogues, sets the core, material and wire
 * classes in the request directly, and returns turns and inductance as text items for the caller
 * to apply. Failures to read or parse both leave as UsageError.
 */
#include "masfile.h"

#include "atomicfile.h"
#include "designoutput.h"
#include "number/numbertext.h"
#include "transformer/masdocument.h"
#include "transformer/windings.h"
#include "usageerror.h"
#include "utf8text.h"

#include <cstdio>
#include <cstdlib>

namespace varnesk::cli {

namespace {

// The value in the page's unit to 12 significant digits: 0.00065 H reads back as 0.65 mH, the
// text it was written from, not 0.65000000000000002.
std::string pageText(double value, DecimalSymbol symbol) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.12g", value);
    // snprintf and strtod share the C locale's decimal point, so the round trip holds in any
    // locale; `symbol` matters only to writeNumber.
    return writeNumber(std::strtod(digits, nullptr), symbol);
}

} // namespace

void writeMasFile(const std::string& path, const BuildSheet& sheet, const BuildSettings& settings,
                  DecimalSymbol symbol) {
    report::writeFileAtomically(path, dumpJson(masDocument(sheet, settings, symbol), 2) + '\n');
}

std::vector<std::string> openMasFile(const std::string& path, BuildRequest& request,
                                     const BuildCatalogues& catalogues, DecimalSymbol symbol) {
    std::string text;
    try {
        RegularFile in(path, masDocumentMaxBytes, "a MAS document");
        text = in.readAll();
    } catch (const FileReadError& e) {
        if (e.error() != 0)
            throw UsageError("cannot read --open-mas " + validUtf8(path));
        throw UsageError("--open-mas " + validUtf8(printable(path)) + ": " + e.what());
    }
    MasDesign design;
    try {
        design = readMasDocument(text, path, catalogues);
    } catch (const MasDocumentError& e) {
        throw UsageError(validUtf8(e.what()));
    }
    // The request is first changed here, after reading and parsing, so a UsageError from either
    // leaves it untouched.
    request.core = design.core->name;
    request.settings.material = design.material->name;
    const std::vector<MasWinding>& windings = design.windings;
    // A null wire, or a triple-insulated primary, leaves the request's enamel as it was.
    if (const WireSize* primary = windings[0].wire; primary && primary->insulation != tripleInsulated)
        request.settings.enamel = primary->insulation;
    if (const WireSize* secondary = windings[1].wire)
        request.settings.insulation =
            secondary->insulation == tripleInsulated ? Insulation::tiw : Insulation::margin;
    // The build's turns fields of the windings in the coil's order, and its inductance in mH.
    static_assert(masWindingsMost <= windingKinds().size(),
                  "every winding a document lists has turns to set");
    std::vector<std::string> items;
    for (std::size_t k = 0; k < windings.size(); ++k)
        items.push_back(std::string(windingKinds()[k].turns) + "=" + pageText(windings[k].turns, symbol));
    items.push_back("zLp=" + pageText(design.inductance * 1000, symbol));
    return items;
}

} // namespace varnesk::cli
