#include "masfile.h"

#include "atomicfile.h"
#include "designoutput.h"
#include "number/numbertext.h"
#include "transformer/masdocument.h"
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
    request.core = design.core->name;
    request.settings.material = design.material->name;
    if (const WireSize* primary = design.wires[0]; primary && primary->insulation != tripleInsulated)
        request.settings.enamel = primary->insulation;
    if (const WireSize* secondary = design.wires[1])
        request.settings.insulation =
            secondary->insulation == tripleInsulated ? Insulation::tiw : Insulation::margin;
    // The build's turns fields, primary, secondary and auxiliary, and its inductance in mH.
    constexpr const char* turnsFields[3] = {"zNp", "zNs", "zNf"};
    std::vector<std::string> items;
    for (std::size_t k = 0; k < 3; ++k)
        if (design.turns[k] > 0)
            items.push_back(std::string(turnsFields[k]) + "=" + pageText(design.turns[k], symbol));
    items.push_back("zLp=" + pageText(design.inductance * 1000, symbol));
    return items;
}

} // namespace varnesk::cli
