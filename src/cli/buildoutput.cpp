/*
 * Renders a finished build sheet, a core search and the core, material and wire lists, each both
 * as aligned plain text and as ordered JSON. buildSection and buildJson are the two ways out for a
 * sheet: they walk the same data and hand parts of it to the helpers above them. The text form
 * writes numbers with the run's decimal symbol and passes catalogue names through printable, while
 * the JSON takes the stored values as they are. Nothing here keeps state or prints: each function
 * reads its arguments and returns a string or a JSON value.
 */
#include "buildoutput.h"

#include "designoutput.h"
#include "insulationoutput.h"
#include "number/numbertext.h"
#include "number/significant.h"
#include "transformer/inputrange.h"
#include "transformer/windingview.h"
#include "utf8text.h"

namespace varnesk::cli {

namespace {

// Binds the run's decimal symbol to a number. Lambdas around it go to gapText, fitSpanWords and
// overfillWords, so that numbers worded elsewhere follow the same symbol as the tables.
std::string text(double v, DecimalSymbol symbol) {
    return writeNumber(v, symbol);
}

// Three strands of a wire named W give "3 × W"; a row with no wire chosen gives a dash, so the
// table keeps its column.
std::string wireName(const WindingRow& w) {
    return w.wire ? std::to_string(w.strands) + " × " + printable(w.wire->name) : "-";
}

// The input range: a column a point, the worst named, and the gap the core needs.
std::string operatingPointsSection(const BuildSheet& sheet, DecimalSymbol symbol) {
    const auto& points = sheet.operatingPoints;
    std::string out;
    if (!points.empty()) {
        // The header gets one cell a point in the sheet's order. The rows below are added as
        // inputRangeRows gives them, so their cells must come in that same order and number to
        // stand under the right point.
        std::vector<std::vector<std::string>> rows{{"  input range"}};
        for (const OperatingPoint& p : points)
            rows[0].push_back(std::string(p.name));
        for (const InputRangeRow& r : inputRangeRows(sheet)) {
            std::vector<std::string> cells{"  " + r.label};
            // A number wins over a word when a cell has both, and a cell with neither shows a
            // dash, so that later cells don't slide to the left.
            for (const InputRangeCell& c : r.cells)
                cells.push_back(c.number         ? text(*c.number, symbol)
                                : c.word.empty() ? "-"
                                                 : std::string(c.word));
            rows.push_back(std::move(cells));
        }
        out += alignedTable(rows);
        // The test asks whether an index is set, not whether it is nonzero, so the first point,
        // index 0, can be the worst. The index must lie within operatingPoints.
        if (sheet.worst)
            out += "  worst: " + std::string(points[*sheet.worst].name) + ", the higher hot spot\n";
    }
    // Stands outside the block above, so the gap is printed even for a sheet with no operating
    // points.
    if (sheet.gap)
        out += "  gap: " + gapText(*sheet.gap, [symbol](double v) { return text(v, symbol); }) + "\n";
    return out;
}

// Serves both the sheet's own losses and those of each operating point. l.windings is matched to
// sheet.windings by index, so it must hold an entry for each winding, in the same order.
nlohmann::ordered_json lossesJson(const BuildLosses& l, const BuildSheet& sheet) {
    // Started as an object so that a sheet without windings writes {} and not null.
    nlohmann::ordered_json windingLosses = nlohmann::ordered_json::object();
    for (std::size_t k = 0; k < sheet.windings.size(); ++k)
        windingLosses[std::string(sheet.windings[k].name)] = l.windings[k];
    return {{"core", l.core},     {"windings", std::move(windingLosses)},
            {"total", l.total},   {"share", l.share},
            {"deltaB", l.deltaB}, {"peakFlux", l.peakFlux}};
}

// Rise and hot spot are written even after a runaway, so a reader of the JSON has to look at the
// runaway flag before using them.
nlohmann::ordered_json temperatureJson(const BuildLosses& l) {
    return {{"ambient", l.ambient}, {"rise", l.rise},       {"hotSpot", l.hotSpot},
            {"rounds", l.rounds},   {"runaway", l.runaway}, {"thermalResistance", l.rth}};
}

// The primary's sections of a psp build, inner first.
std::string sectionsLine(const std::vector<WindingRow>& rows, DecimalSymbol symbol) {
    // An empty out marks the first section, which gets the heading; later ones get "; ". Two
    // sections A and B read "primary in sections: A 20 turns in 1 layer, 0.4 mm; B 22 turns in 2
    // layers, 0.8 mm". A row marked as a section must have its layers and height set, as both are
    // dereferenced.
    std::string out;
    for (const WindingRow& r : rows)
        if (r.section)
            out += (out.empty() ? "  primary in sections: " : "; ") + std::string(r.name) + " " +
                   text(r.turns, symbol) + " turns in " + text(*r.layers, symbol) +
                   (*r.layers == 1 ? " layer, " : " layers, ") + text(*r.height, symbol) + " mm";
    // With no section rows the result stays empty, without even a line break, so the caller can
    // append it unasked.
    return out.empty() ? out : out + "\n";
}

// The leakage, the clamp that holds its spike and the drain's peak.
std::string leakageSection(const BuildSheet& sheet, DecimalSymbol symbol) {
    // A sheet without a leakage prints no clamp either, as the clamp's rows belong to this
    // section. buildJson tests the two separately.
    if (!sheet.leakage)
        return {};
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"  leakage", text(sheet.leakage->inductance, symbol) + " µH referred to the primary, " +
                                     text(sheet.leakage->share, symbol) + " % of Lp"});
    // c is a reference to the optional itself, so the condition asks whether a clamp was worked
    // out and copies nothing.
    if (const auto& c = sheet.clamp) {
        rows.push_back({"  clamp", text(c->voltage, symbol) + " V, burning " + text(c->power, symbol) +
                                       " W at " + std::string(c->point)});
        // The resistance is held in ohms and scaled only for this line: 47000 prints as 47 kΩ. The
        // JSON gives the unscaled value. The other clamp figures are already in the units printed
        // here.
        rows.push_back({"  clamp resistor",
                        text(c->resistance / 1000, symbol) + " kΩ, " + text(c->power, symbol) + " W"});
        rows.push_back({"  clamp capacitor", text(c->capacitance, symbol) + " nF"});
        rows.push_back({"  drain peak", text(c->drainPeak, symbol) + " V, the highest bus and the clamp"});
    }
    // The basis rows close the table, which is why the clamp is tested a second time here and not
    // finished in the block above.
    rows.push_back({"  leakage by", std::string(leakageBasis)});
    if (sheet.clamp)
        rows.push_back({"  clamp by", std::string(clampBasis)});
    return alignedTable(rows);
}

} // namespace

// The separator is added only once out holds text. So {"a", "b"} with ", " gives "a, b", and an
// empty part at the front adds no separator, while an empty part further on still does.
std::string joined(const std::vector<std::string>& parts, std::string_view between) {
    std::string out;
    for (const std::string& p : parts)
        out.append(out.empty() ? "" : between).append(p);
    return out;
}

// The fill is a ratio with 1 as full. Only a fill above 1 gets the overfill wording, with its
// number first cut by significant(v, 4); a fill of exactly 1 still reads as a plain copper fill.
std::string fitWords(const BuildSheet& sheet, DecimalSymbol symbol) {
    const BuildFit& f = sheet.fit;
    return fitSpanWords(sheet, [symbol](double v) { return text(v, symbol); }) + ", " +
           (f.fill > 1 ? overfillWords(f.fill, [symbol](double v) { return text(significant(v, 4), symbol); })
                       : "copper fill " + text(f.fill, symbol));
}

// Needs sheet.core to be set, as it is dereferenced first. The settings, windings and fit are
// printed for every sheet; losses, clamp, gap and the like only if the sheet holds them, so a
// build that stopped early still gives a readable section.
std::string buildSection(const BuildSheet& sheet, const BuildSettings& settings, DecimalSymbol symbol) {
    const CoreShape& c = *sheet.core;
    std::string out = "\nBuild:\n";
    std::vector<std::vector<std::string>> lines;
    lines.push_back({"  core", printable(c.name) + " (Ae " + text(c.Ae, symbol) + " mm², Ve " +
                                   text(c.Ve, symbol) + " mm³; bobbin " + text(c.breadth, symbol) + " × " +
                                   text(c.height, symbol) + " mm, mean turn " + text(c.meanTurn, symbol) +
                                   " mm)"});
    // Whatever is not tiw is worded as margin, so a further Insulation value would need its own
    // branch here. The margin width comes from the settings, not the sheet.
    lines.push_back(
        {"  insulation",
         sheet.insulation == Insulation::tiw
             ? "tiw: triple-insulated secondary, no margins; enamelled wire " + printable(settings.enamel)
             : "margin: " + text(settings.margin, symbol) + " mm margin tape at each side; enamelled wire " +
                   printable(settings.enamel)});
    // As with the insulation, everything other than psp is worded as ps.
    lines.push_back({"  arrangement", sheet.arrangement == Arrangement::psp
                                          ? "psp: primary in two sections around the secondary, auxiliary "
                                            "outermost"
                                          : "ps: primary, secondary, auxiliary outward from the centre leg"});
    lines.push_back({"  bus voltage", text(sheet.busVoltage, symbol) + " V at the lowest input"});
    lines.push_back({"  skin depth", text(sheet.skinDepth, symbol) + " mm (copper at 100 °C)"});
    lines.push_back({"  capacitor",
                     text(sheet.capacitorRipple, symbol) + " A RMS ripple current in the output capacitor"});
    out += alignedTable(lines);
    // These eleven headings and the eleven cells pushed for each winding below must keep the same
    // order. The cells are plain strings, so the compiler won't notice a swap.
    std::vector<std::vector<std::string>> rows{{"  winding", "turns", "peak A", "RMS A", "wire", "bare mm",
                                                "overall mm", "A/mm²", "turns/layer", "layers", "height mm"}};
    // Holds the primary's sections as well as whole windings. The table takes the whole windings
    // and sectionsLine the sections, both from this one list.
    const std::vector<WindingRow> windings = windingRows(sheet);
    for (const WindingRow& w : windings) {
        // A section is a part of the primary, so a table row for it would show the primary's turns
        // twice.
        if (w.section)
            continue;
        // The three layer figures can be unset; the notFit words then fill the cell instead of a
        // number.
        const auto layered = [&](const std::optional<double>& v) {
            return v ? text(*v, symbol) : std::string(notFit);
        };
        rows.push_back({"  " + std::string(w.name), text(w.turns, symbol), text(w.peak, symbol),
                        text(w.rms, symbol), wireName(w), text(w.bare, symbol), text(w.overall, symbol),
                        text(w.density, symbol), layered(w.turnsPerLayer), layered(w.layers),
                        layered(w.height)});
    }
    out += alignedTable(rows);
    out += sectionsLine(windings, symbol);
    // The verdict comes from fit.fits and is not worked out again from the fill that fitWords has
    // just worded.
    out += "  fit: " + fitWords(sheet, symbol) +
           (sheet.fit.fits ? ": the windings fit\n" : ": the windings do not fit\n");
    // Losses can be present without a material, and the rows below dereference it, so both are
    // tested. buildJson uses the same condition, which keeps the two forms in step.
    if (sheet.losses && sheet.losses->material) {
        const BuildLosses& l = *sheet.losses;
        std::vector<std::vector<std::string>> loss;
        loss.push_back({"  material", printable(l.material->name) + " (" + printable(l.material->maker) +
                                          "; saturation " + text(l.material->bsat100, symbol) +
                                          " T at 100 °C)"});
        loss.push_back(
            {"  flux", text(l.deltaB, symbol) + " T peak to peak, " + text(l.peakFlux, symbol) + " T peak"});
        loss.push_back({"  core loss", text(l.core, symbol) + " W"});
        // Runs over sheet.windings and not the windings rows above: those can include sections,
        // which would shift the index against l.windings.
        for (std::size_t k = 0; k < sheet.windings.size(); ++k)
            loss.push_back(
                {"  " + std::string(sheet.windings[k].name) + " loss", text(l.windings[k], symbol) + " W"});
        // The share is already in percent: a total of 0.6 W at 12 W output is printed from a share
        // of 5, not 0.05.
        loss.push_back({"  total loss", text(l.total, symbol) + " W, " + text(l.share, symbol) +
                                            " % of the output power " + text(l.outputPower, symbol) + " W"});
        loss.push_back({"  thermal resistance", text(l.rth, symbol) + " K/W"});
        // Only a count of exactly 1 takes the singular.
        const std::string rounds = std::to_string(l.rounds) + (l.rounds == 1 ? " round" : " rounds");
        // Past a runaway the temperatures mean nothing.
        loss.push_back({"  temperature",
                        l.runaway
                            ? "ambient " + text(l.ambient, symbol) + " °C, thermal runaway after " + rounds +
                                  ": " + runawayWords(l)
                            : "ambient " + text(l.ambient, symbol) + " °C, rise " + text(l.rise, symbol) +
                                  " K, hot spot " + text(l.hotSpot, symbol) + " °C after " + rounds});
        loss.push_back({"  core loss by", std::string(coreLossBasis)});
        loss.push_back({"  winding loss by", std::string(windingLossBasis)});
        loss.push_back({"  temperature by", std::string(thermalBasis)});
        out += alignedTable(loss);
    }
    // These parts don't depend on the losses, so they are appended outside that block; the range
    // and leakage sections come back empty when the sheet has nothing for them.
    out += operatingPointsSection(sheet, symbol);
    out += leakageSection(sheet, symbol);
    out += insulationSection(sheet, symbol);
    // Comes last, so that the reason for a stop stands below everything the sheet did reach.
    if (sheet.stop)
        out +=
            "  stopped at " + std::string(sheet.stop->field) + ": " + printable(sheet.stop->message) + "\n";
    return out;
}

// The JSON twin of buildSection, and like it in need of a set sheet.core. Parts the sheet lacks,
// such as losses, gap or clamp, leave their key out altogether, so readers must test for the key.
// Strings go in without printable, since escaping is the JSON library's work.
nlohmann::ordered_json buildJson(const BuildSheet& sheet, const BuildSettings& settings) {
    using nlohmann::ordered_json;
    ordered_json windings = ordered_json::array();
    // Walks the sheet's windings directly, so the primary appears once, whole; its sections follow
    // under primarySections.
    for (const WindingBuild& w : sheet.windings) {
        // Stays null when no wire was chosen, so the "wire" key is there for every winding.
        ordered_json wire = nullptr;
        if (w.wire)
            wire = {{"name", w.wire->name}, {"bare", w.bare}, {"overall", w.overall}, {"strands", w.strands}};
        windings.push_back({{"name", w.name},
                            {"turns", w.turns},
                            {"peak", w.peak},
                            {"rms", w.rms},
                            {"wire", std::move(wire)},
                            {"currentDensity", w.density},
                            {"turnsPerLayer", w.turnsPerLayer},
                            {"layers", w.layers},
                            {"height", w.height}});
    }
    const BuildFit& f = sheet.fit;
    ordered_json quantities = ordered_json::object();
    for (const auto& [name, t] : sheet.texts)
        quantities[std::string(name)] = t;
    // The library makes an object of a braced list only while each entry is a pair starting with a
    // string; a single entry of another shape would turn the whole list into an array. The
    // windings and quantities are moved in, so they must not be read afterwards.
    ordered_json out{{"core", sheet.core->name},
                     {"insulation", insulationName(sheet.insulation)},
                     {"arrangement", arrangementName(sheet.arrangement)},
                     {"enamel", settings.enamel},
                     {"busVoltage", sheet.busVoltage},
                     {"frequency", sheet.frequency},
                     {"skinDepth", sheet.skinDepth},
                     {"windings", std::move(windings)},
                     {"capacitorRipple", sheet.capacitorRipple},
                     {"fit",
                      {{"breadthUsed", f.breadthUsed},
                       {"breadth", f.breadth},
                       {"heightUsed", f.heightUsed},
                       {"height", f.height},
                       {"fill", f.fill},
                       {"fits", f.fits}}},
                     {"quantities", std::move(quantities)}};
    if (sheet.losses && sheet.losses->material) {
        const BuildLosses& l = *sheet.losses;
        out["material"] = l.material->name;
        out["losses"] = lossesJson(l, sheet);
        // Added here and not in lossesJson, because the operating points share that helper and
        // would otherwise repeat the same basis text at each point.
        out["losses"]["basis"] = {{"core", coreLossBasis}, {"windings", windingLossBasis}};
        out["temperature"] = temperatureJson(l);
        out["temperature"]["basis"] = thermalBasis;
    }
    if (!sheet.operatingPoints.empty()) {
        ordered_json points = ordered_json::array();
        for (const OperatingPoint& p : sheet.operatingPoints) {
            ordered_json point{{"name", p.name},
                               {"bus", p.bus},
                               {"mode", p.continuous ? "continuous" : "discontinuous"},
                               {"frequency", p.frequency},
                               {"D", p.D},
                               {"Ds", p.Ds},
                               {"Ipk", p.Ipk},
                               {"Iv", p.Iv},
                               {"Iprms", p.Iprms},
                               {"Isrms", p.Isrms},
                               {"Icrms", p.Icrms},
                               {"Bpk", p.Bpk},
                               {"dB", p.dB}};
            // A point without losses keeps its electrical figures and goes without both the losses
            // and the temperature key.
            if (p.losses) {
                point["losses"] = lossesJson(*p.losses, sheet);
                point["temperature"] = temperatureJson(*p.losses);
            }
            points.push_back(std::move(point));
        }
        // Only with this list present is the worst point written, and by name rather than index,
        // so a reader needn't count entries.
        out["operatingPoints"] = std::move(points);
        if (sheet.worst)
            out["worst"] = sheet.operatingPoints[*sheet.worst].name;
    }
    // Length and fringing are null when no gap was found, while AL and page are written either
    // way. Both branches are wrapped in ordered_json because the conditional operator needs a
    // common type, which a number and nullptr lack.
    if (sheet.gap)
        out["gap"] = {
            {"length", sheet.gap->found ? ordered_json(sheet.gap->length) : ordered_json(nullptr)},
            {"fringing", sheet.gap->found ? ordered_json(sheet.gap->fringing) : ordered_json(nullptr)},
            {"AL", sheet.gap->AL},
            {"page", sheet.gap->page}};
    // Decided by the arrangement, not by whether sections exist: a psp sheet with none yet gives
    // an empty array, another arrangement no key.
    if (sheet.arrangement == Arrangement::psp) {
        ordered_json sections = ordered_json::array();
        for (const SectionBuild& p : sheet.primarySections)
            sections.push_back({{"turns", p.turns}, {"layers", p.layers}, {"height", p.height}});
        out["primarySections"] = std::move(sections);
    }
    if (sheet.leakage)
        out["leakage"] = {{"inductance", sheet.leakage->inductance},
                          {"share", sheet.leakage->share},
                          {"basis", leakageBasis}};
    if (const auto& c = sheet.clamp)
        out["clamp"] = {{"voltage", c->voltage},       {"power", c->power},
                        {"resistance", c->resistance}, {"capacitance", c->capacitance},
                        {"drainPeak", c->drainPeak},   {"point", c->point},
                        {"basis", clampBasis}};
    // Writes into out directly, which puts the insulation's entries ahead of the stop reason.
    addInsulationJson(out, sheet);
    if (sheet.stop)
        out["stop"] = {{"field", sheet.stop->field}, {"reason", sheet.stop->message}};
    return out;
}

// Prints the cores in the order of search.tried, without sorting, so the heading's "smallest Ve
// first" rests on the search having tried them that way. Complaints that hold for every core are
// kept out of the rows: a passing core then reads "passes but for what no core changes", and the
// complaints follow once below the table.
std::string candidatesSection(const CoreSearch& search) {
    std::string out = "\nCores tried (smallest Ve first):\n";
    std::vector<std::vector<std::string>> rows;
    for (const CoreCandidate& c : search.tried)
        rows.push_back({"  " + printable(c.core->name), !c.passed() ? printable(joined(c.reasons, "; "))
                                                        : search.unchanged.empty()
                                                            ? "passes"
                                                            : "passes but for what no core changes"});
    out += alignedTable(rows);
    if (!search.unchanged.empty())
        out += "  no core changes these: " + printable(joined(search.unchanged, "; ")) + '\n';
    if (!search.chosen)
        out += "  no core of the catalogue passes\n";
    return out;
}

// Lists the tried cores alone, in the search's order; search.unchanged and search.chosen are not
// part of it. The reasons stay an array here, where the text joins them with "; ".
nlohmann::ordered_json candidatesJson(const CoreSearch& search) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CoreCandidate& c : search.tried)
        list.push_back(
            {{"core", c.core->name}, {"Ve", c.core->Ve}, {"passed", c.passed()}, {"reasons", c.reasons}});
    return list;
}

// Goes through coresBySize, as coreListJson does, so both list the cores in the same order. It
// hands back pointers, so no core is copied.
std::string coreTable(std::span<const CoreShape> cores, DecimalSymbol symbol) {
    std::vector<std::vector<std::string>> rows{{"core", "Ae mm²", "le mm", "Ve mm³", "Amin mm²", "AL nH",
                                                "material", "breadth mm", "height mm", "MLT mm", "aliases"}};
    for (const CoreShape* c : coresBySize(cores))
        rows.push_back({printable(c->name), text(c->Ae, symbol), text(c->le, symbol), text(c->Ve, symbol),
                        text(c->Amin, symbol), text(c->AL, symbol), printable(c->material),
                        text(c->breadth, symbol), text(c->height, symbol), text(c->meanTurn, symbol),
                        printable(joined(c->aliases, ", "))});
    return alignedTable(rows);
}

// The keys carry no units; the headings of coreTable give them, as both write the same fields
// unconverted. The aliases stay an array, and each core's basis is added, which the table leaves
// out.
nlohmann::ordered_json coreListJson(std::span<const CoreShape> cores) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CoreShape* c : coresBySize(cores))
        list.push_back({{"core", c->name},
                        {"aliases", c->aliases},
                        {"Ae", c->Ae},
                        {"le", c->le},
                        {"Ve", c->Ve},
                        {"Amin", c->Amin},
                        {"AL", c->AL},
                        {"material", c->material},
                        {"breadth", c->breadth},
                        {"height", c->height},
                        {"MLT", c->meanTurn},
                        {"basis", c->basis}});
    return list;
}

// Keeps the order of the given span, unlike the core table. The temperature coefficients run from
// ct2 down to ct0 in both headings and cells; being all numbers, a mix-up would show only in the
// values.
std::string materialTable(std::span<const losses::Material> materials, DecimalSymbol symbol) {
    std::vector<std::vector<std::string>> rows{{"material", "maker", "k W/m³", "alpha", "beta", "ct2 1/°C²",
                                                "ct1 1/°C", "ct0", "fmin Hz", "fmax Hz", "Bsat100 T"}};
    for (const losses::Material& m : materials)
        rows.push_back({printable(m.name), printable(m.maker), text(m.k, symbol), text(m.alpha, symbol),
                        text(m.beta, symbol), text(m.ct2, symbol), text(m.ct1, symbol), text(m.ct0, symbol),
                        text(m.fMinHz, symbol), text(m.fMaxHz, symbol), text(m.bsat100, symbol)});
    return alignedTable(rows);
}

// Same order and units as materialTable, with each material's basis added.
nlohmann::ordered_json materialListJson(std::span<const losses::Material> materials) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const losses::Material& m : materials)
        list.push_back({{"material", m.name},
                        {"maker", m.maker},
                        {"k", m.k},
                        {"alpha", m.alpha},
                        {"beta", m.beta},
                        {"ct2", m.ct2},
                        {"ct1", m.ct1},
                        {"ct0", m.ct0},
                        {"fmin", m.fMinHz},
                        {"fmax", m.fMaxHz},
                        {"Bsat100", m.bsat100},
                        {"basis", m.basis}});
    return list;
}

// d is the bare diameter and od the overall one, both in mm and in that order in headings and
// cells. Wires come in the order given.
std::string wireTable(std::span<const WireSize> wires, DecimalSymbol symbol) {
    std::vector<std::vector<std::string>> rows{{"wire", "insulation", "d mm", "od mm"}};
    for (const WireSize& w : wires)
        rows.push_back(
            {printable(w.name), printable(w.insulation), text(w.bare, symbol), text(w.overall, symbol)});
    return alignedTable(rows);
}

// Begun as an array, like the other lists, so that an empty span gives [] and not null.
nlohmann::ordered_json wireListJson(std::span<const WireSize> wires) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const WireSize& w : wires)
        list.push_back({{"wire", w.name},
                        {"insulation", w.insulation},
                        {"d", w.bare},
                        {"od", w.overall},
                        {"basis", w.basis}});
    return list;
}

} // namespace varnesk::cli
