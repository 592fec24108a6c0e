/*
 * Writes a finished flyback build as a MAS document in JSON and reads such a document back into a
 * design. masDocument collects the windings, operating points and losses, with inductance and gap
 * converted to SI units. readMasDocument resolves the core, material and wires by name in the
 * catalogues and stops at the first problem with a MasDocumentError that names the key. Both
 * directions go through masWireName, so a change to its format changes what is written and what is
 * recognised. The primary is the first winding throughout, and turns ratios are taken from it.
 */
#include "transformer/masdocument.h"

#include "catalogue/filereading.h"
#include "number/numbertext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace varnesk {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A quantity converted to SI units, to 12 significant digits: 0.65 mH gives 0.00065 H, not
// 0.00065000000000000008, so that it reads back to the text it came from.
double si(double value, double factor) {
    // Zero has no logarithm to take the digits from, and infinities and NaN cannot be rounded.
    if (value == 0 || !std::isfinite(value))
        return value * factor;
    const double scaled = value * factor;
    // The power of ten that leaves 12 digits before the point: 0.65 × 1e-3 has the exponent −4, so
    // it is scaled by 1e15 to 650000000000, rounded and divided back to 0.00065.
    const double digits = std::pow(10.0, 11 - std::floor(std::log10(std::fabs(scaled))));
    return std::round(scaled * digits) / digits;
}

// Reads the number back from the text the sheet shows, so the document carries the rounded value
// the user sees. `symbol` must be the decimal symbol those texts were written with. A missing
// field and an unreadable text both give 0.
double sheetNumber(const BuildSheet& sheet, std::string_view name, DecimalSymbol symbol) {
    for (const auto& [field, text] : sheet.texts)
        if (field == name) {
            const ReadResult r = parseNumber(text, symbol);
            return r.status == ReadStatus::ok ? r.value : 0.0;
        }
    return 0.0;
}

// A whole number as an integer, as MAS's schema types the turns.
ordered_json wholeOrNot(double value) {
    // 42.0 becomes 42, while 42.5 stays a floating-point number. The bound keeps the cast within
    // the range of long long, and NaN fails the first comparison and is passed on unchanged.
    if (value == std::round(value) && std::fabs(value) < 1e15)
        return static_cast<long long>(value);
    return value;
}

ordered_json waveform(const losses::PiecewiseLinearWave& wave) {
    // No "time": MAS's schema would then match both of its waveform forms and refuse the document.
    return {{"waveform", {{"data", sampleWave(wave, masSamples)}, {"numberPeriods", 1}}}};
}

// The voltage across a winding of `ratio` times the primary's turns as the flux sets it
// (N dΦ/dt): the bus during D, the reflected voltage bus × D / Ds back during Ds (the flux's
// volt-seconds balance), none while it rests.
losses::PiecewiseLinearWave windingVoltage(const OperatingPoint& p, double ratio) {
    // With a bus of 300 V, D = 0.3, Ds = 0.6 and a ratio of 0.1 the winding sees 30 V and then −15
    // V; 30 × 0.3 and 15 × 0.6 are both 9, so the flux returns to where it began.
    const double on = p.bus * ratio;
    const double off = p.Ds > 0 ? -p.bus * p.D / p.Ds * ratio : 0.0;
    // Capped at the end of the period, since D + Ds can exceed 1 by rounding and would put a
    // corner outside it.
    const double end = std::min(1.0, p.D + p.Ds);
    // Two corners at the same time make a jump, and sampleWave takes the later one.
    return {{0, on}, {p.D, on}, {p.D, off}, {end, off}, {end, 0}, {1, 0}};
}

// A winding's current over the period at an operating point: the primary's ramp during D, the
// secondary's during Ds, the auxiliary's steady load current.
losses::PiecewiseLinearWave windingCurrent(const WindingBuild& w, const OperatingPoint& p) {
    if (w.role == WindingRole::primary)
        return losses::primaryCurrent(p.D, p.Ipk, p.Iv);
    if (w.role == WindingRole::secondary)
        return losses::secondaryCurrent(p.D, p.Ds, p.Isp, p.Isv);
    // The steady current comes from the winding and not from the point, so it is the same at the
    // operating points of a build.
    return losses::steadyCurrent(w.peak);
}

ordered_json operatingPoint(const BuildSheet& sheet, const OperatingPoint& p, double ambient) {
    const double primaryTurns = sheet.windings.front().turns;
    ordered_json excitations = ordered_json::array();
    for (const WindingBuild& w : sheet.windings) {
        // Turns over the primary's turns, 5 of 50 giving 0.1. This is the inverse of the
        // turnsRatios that masDocument writes.
        const double ratio = primaryTurns > 0 ? w.turns / primaryTurns : 0.0;
        excitations.push_back({{"name", w.name},
                               {"frequency", p.frequency},
                               {"current", waveform(windingCurrent(w, p))},
                               {"voltage", waveform(windingVoltage(p, ratio))}});
    }
    // A point with losses states the ambient they were computed at; the setting only fills in for
    // a point without them.
    return {{"name", p.name},
            {"conditions", {{"ambientTemperature", p.losses ? p.losses->ambient : ambient}}},
            {"excitationsPerWinding", excitations}};
}

// The caller must have checked that the point has losses. The windings are summed into one figure.
ordered_json pointOutputs(const OperatingPoint& p) {
    const BuildLosses& l = *p.losses;
    double winding = 0;
    for (double w : l.windings)
        winding += w;
    return {
        {"coreLosses",
         {{"coreLosses", l.core},
          {"methodUsed", "iGSE"},
          {"origin", "simulation"},
          {"temperature", l.hotSpot}}},
        {"windingLosses", {{"windingLosses", winding}, {"methodUsed", "Dowell"}, {"origin", "simulation"}}}};
}

// Six significant digits without trailing zeros, so that an error message reads 12.5 and not
// 12.500000.
std::string shortNumber(double value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.6g", value);
    return digits;
}

// Looks up the keys of a parsed document and turns a missing or mistyped one into an error with
// its full path. A `path` argument is the prefix up to and including the last dot, so path + key
// names the place.
struct DocumentReader {
    std::string_view fileName;

    [[noreturn]] void fail(std::string_view key, const std::string& what) const {
        throw MasDocumentError(std::string(fileName) + ": " + std::string(key) + ": " + what);
    }

    // A value that is no object counts as lacking the key, so wrong nesting is reported as
    // missing. The reference points into the document, which must outlive it.
    const json& at(const json& object, const char* key, const std::string& path) const {
        const auto it = object.is_object() ? object.find(key) : object.end();
        if (it == object.end())
            fail(path + key, "missing");
        return *it;
    }

    // A number, or an object whose "nominal" is one.
    double number(const json& object, const char* key, const std::string& path) const {
        // A pointer, because it moves on to the nested value: 0.00065 and {"nominal": 0.00065}
        // read the same. Only one level is followed, and the path in an error then ends in
        // "nominal".
        const json* value = &at(object, key, path);
        if (value->is_object())
            value = &at(*value, "nominal", path + key + ".");
        if (!value->is_number())
            fail(path + key, "not a number");
        return value->get<double>();
    }

    std::string text(const json& object, const char* key, const std::string& path) const {
        const json& value = at(object, key, path);
        if (!value.is_string())
            fail(path + key, "not a text");
        return value.get<std::string>();
    }
};

} // namespace

// The name MAS gives a round wire is built from the bare diameter and the grade: 0.25 with the
// insulation "grade1" becomes "Round 0.25 - Grade 1". A wire whose basis marks it as coming from a
// MAS file, or whose insulation is no grade with something after it, keeps its own name.
std::string masWireName(const WireSize& wire) {
    const std::string_view grade = "grade";
    const bool fromMasFile = wire.basis.find("(MAS wire file)") != std::string::npos;
    if (fromMasFile || !wire.insulation.starts_with(grade) || wire.insulation.size() == grade.size())
        return wire.name;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.6f", wire.bare);
    std::string diameter(digits);
    // Drops trailing zeros: 0.250000 becomes 0.25, and 1.000000 becomes "1." and then 1. The
    // search stops at the decimal point, so the zero of 10.000000 before it survives.
    diameter.erase(diameter.find_last_not_of('0') + 1);
    if (diameter.ends_with('.'))
        diameter.pop_back();
    return "Round " + diameter + " - Grade " + wire.insulation.substr(grade.size());
}

// Samples one period at i / count, so four samples fall at 0, 0.25, 0.5 and 0.75 and the end of
// the period is left to the next one. The wave needs at least one corner, with times in ascending
// order; `piece` then only moves forward.
std::vector<double> sampleWave(const losses::PiecewiseLinearWave& wave, int count) {
    std::vector<double> out;
    std::size_t piece = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        // The last corner at or before t: after a jump, the value the wave jumped to.
        while (piece + 1 < wave.size() && wave[piece + 1].first <= t)
            ++piece;
        // Past the last corner the wave holds its last value.
        if (piece + 1 == wave.size()) {
            out.push_back(wave[piece].second);
            continue;
        }
        const auto [t0, a] = wave[piece];
        const auto [t1, b] = wave[piece + 1];
        // Linear between the corners: (0, 2) and (0.5, 4) give 3 at t = 0.25. The condition keeps
        // two corners at the same time from dividing by zero.
        out.push_back(t1 > t0 ? a + (b - a) * (t - t0) / (t1 - t0) : b);
    }
    return out;
}

ordered_json masDocument(const BuildSheet& sheet, const BuildSettings& settings, DecimalSymbol symbol) {
    // These conditions guard what follows, which dereferences the core and uses the first winding.
    // A build that stopped early is the caller's mistake and so throws std::invalid_argument, not
    // the MasDocumentError of the reader.
    if (!sheet.complete || sheet.stop || sheet.operatingPoints.empty() || !sheet.core)
        throw std::invalid_argument("the build did not run to its end");
    const auto& windings = sheet.windings;
    const double primaryTurns = windings.front().turns;
    ordered_json ratios = ordered_json::array();
    // Starts after the primary, as a ratio is the primary's turns over another winding's: 50 to 5
    // gives 10.
    for (std::size_t k = 1; k < windings.size(); ++k)
        ratios.push_back({{"nominal", windings[k].turns > 0 ? primaryTurns / windings[k].turns : 0.0}});
    ordered_json points = ordered_json::array();
    ordered_json outputs = ordered_json::array();
    for (const OperatingPoint& p : sheet.operatingPoints) {
        points.push_back(operatingPoint(sheet, p, settings.ambient));
        if (p.losses)
            outputs.push_back(pointOutputs(p));
    }
    // In mm: the length of the gap that was found, else the value the gap holds from the page,
    // else the text of zLg where the sheet has no gap at all.
    const double gapMm = sheet.gap && sheet.gap->found ? sheet.gap->length
                         : sheet.gap                   ? sheet.gap->page
                                                       : sheetNumber(sheet, "zLg", symbol);
    // The material the losses were computed with comes first, so that the document names the one
    // its outputs belong to.
    const std::string material(sheet.losses && sheet.losses->material ? sheet.losses->material->name
                                                                      : materialName(settings, *sheet.core));
    ordered_json coil = ordered_json::array();
    for (const WindingBuild& w : windings)
        coil.push_back({{"name", w.name},
                        {"numberTurns", wholeOrNot(w.turns)},
                        {"numberParallels", w.strands},
                        {"isolationSide", w.role == WindingRole::secondary ? "secondary" : "primary"},
                        {"wire", w.wire ? masWireName(*w.wire) : std::string()}});
    // An ordered_json keeps its keys in the order they are added, so the order of these statements
    // is the order in the file.
    ordered_json doc;
    doc["masVersion"] = "1.0.0";
    doc["masConformance"] = "B";
    doc["inputs"] = {{"designRequirements",
                      {{"magnetizingInductance", {{"nominal", si(sheetNumber(sheet, "zLp", symbol), 1e-3)}}},
                       {"turnsRatios", ratios},
                       {"topology", "flybackConverter"}}},
                     {"operatingPoints", points}};
    doc["magnetic"] = {
        {"core",
         {{"functionalDescription",
           {{"type", "twoPieceSet"},
            {"material", material},
            {"shape", sheet.core->masName.empty() ? sheet.core->name : sheet.core->masName},
            {"gapping", ordered_json::array({{{"type", "subtractive"}, {"length", si(gapMm, 1e-3)}}})},
            {"numberStacks", 1}}}}},
        {"coil", {{"functionalDescription", coil}}}};
    doc["outputs"] = outputs;
    return doc;
}

// The core, material and wires of the result are pointers into the catalogues, which must outlive
// it. The gap, the turns ratios and the operating points of the document are not read.
MasDesign readMasDocument(std::string_view text, std::string_view fileName,
                          const BuildCatalogues& catalogues) {
    const DocumentReader reader{fileName};
    if (const auto deep = tooDeepAt(text)) {
        const std::string_view before = text.substr(0, *deep);
        const auto line = std::count(before.begin(), before.end(), '\n') + 1;
        throw MasDocumentError(std::string(fileName) + ": line " + std::to_string(line) + ": " +
                               tooDeepText("a MAS document"));
    }
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception&) {
        throw MasDocumentError(std::string(fileName) + ": not a JSON document");
    }
    if (!doc.is_object())
        throw MasDocumentError(std::string(fileName) + ": not a JSON object");
    MasDesign out;
    const json& inputs = reader.at(doc, "inputs", "");
    const json& requirements = reader.at(inputs, "designRequirements", "inputs.");
    out.inductance = reader.number(requirements, "magnetizingInductance", "inputs.designRequirements.");
    // A flyback's magnetizing inductance is microhenries to tens of millihenries.
    constexpr double mostHenries = 10;
    // Written as negations so that NaN is refused too. The upper bound also catches a figure in
    // the wrong unit: 650, meant as µH, would be 650 H.
    if (!(out.inductance > 0) || !(out.inductance <= mostHenries))
        reader.fail(
            "inputs.designRequirements.magnetizingInductance",
            shortNumber(out.inductance) +
                " H is not an inductance above 0 and at most 10 H, the range of a flyback transformer's");

    const json& magnetic = reader.at(doc, "magnetic", "");
    const std::string corePath = "magnetic.core.functionalDescription.";
    const json& core =
        reader.at(reader.at(magnetic, "core", "magnetic."), "functionalDescription", "magnetic.core.");
    const std::string shape = reader.text(core, "shape", corePath);
    // The loop runs to its end, so the last core wins if several share the MAS name. The
    // catalogue's own names are tried only when none matched, which covers the cores masDocument
    // writes without a MAS name.
    for (const CoreShape& c : catalogues.cores)
        if (c.masName == shape)
            out.core = &c;
    if (!out.core)
        out.core = findCore(catalogues.cores, shape);
    if (!out.core)
        reader.fail(corePath + "shape", "no core " + quotedExcerpt(shape) + " in the core catalogue");
    const std::string material = reader.text(core, "material", corePath);
    out.material = findMaterial(catalogues.materials, material);
    if (!out.material)
        reader.fail(corePath + "material",
                    "no material " + quotedExcerpt(material) + " in the material catalogue");

    const std::string coilPath = "magnetic.coil.functionalDescription";
    const json& windings =
        reader.at(reader.at(magnetic, "coil", "magnetic."), "functionalDescription", "magnetic.coil.");
    // The windings are taken by their place in the list; their "name" and "isolationSide" are not
    // consulted.
    if (!windings.is_array() || windings.size() < 2 || windings.size() > masWindingsMost)
        reader.fail(coilPath, "not a list of two or three windings (primary, secondary, auxiliary)");
    for (std::size_t k = 0; k < windings.size(); ++k) {
        const std::string path = coilPath + "[" + std::to_string(k) + "].";
        MasWinding& w = out.windings.emplace_back();
        w.turns = reader.number(windings[k], "numberTurns", path);
        if (!(w.turns > 0))
            reader.fail(path + "numberTurns", "not above 0");
        // A winding of 42.5 turns is refused and not rounded.
        if (w.turns != std::floor(w.turns))
            reader.fail(path + "numberTurns", shortNumber(w.turns) + " is no whole number of turns");
        // The wire is optional, but one that is given has to be found in the catalogue.
        if (!windings[k].contains("wire"))
            continue;
        const std::string wire = reader.text(windings[k], "wire", path);
        // Accepts the MAS name or the catalogue's own, and the first wire that matches is kept.
        for (const WireSize& size : catalogues.wires)
            if (!w.wire && (masWireName(size) == wire || size.name == wire))
                w.wire = &size;
        if (!w.wire)
            reader.fail(path + "wire", "no wire " + quotedExcerpt(wire) + " in the wire catalogue");
    }
    return out;
}

} // namespace varnesk
