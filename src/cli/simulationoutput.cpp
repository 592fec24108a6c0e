/*
 * Turns a simulation outcome into table text, JSON and a listing of netlist values, and writes
 * circuits to disk as SPICE decks. The formatting functions take the outcome read-only and go
 * through its points in order, each point carrying its netlist beside its simulated and calculated
 * figures. The table and the JSON both take their figures from simulationRows, so a figure added
 * there reaches both. Only the table states a failure itself; the JSON functions list just the
 * points. Deck writing needs netlists alone, so it works without a simulation, and checkSpiceName
 * refuses paths from which the deck names could not be formed.
 */
#include "simulationoutput.h"

#include "atomicfile.h"
#include "designoutput.h"
#include "number/numbertext.h"
#include "transformer/buildsettings.h"
#include "usageerror.h"
#include "utf8text.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace varnesk::cli {

namespace {

// A difference in % to a tenth, signed: "+2.4", "-0.1".
std::string pointFileName(std::string_view point) {
    std::string out(point);
    // Only spaces are replaced: "low line" gives "low-line". Everything else goes into the file
    // name as it is, so a point's name must hold no path separator.
    for (char& c : out)
        if (c == ' ')
            c = '-';
    return out;
}

} // namespace

std::string simulationSection(const SimulationOutcome& outcome, DecimalSymbol symbol) {
    std::string out = "\nSimulation:\n";
    // A failure takes the place of the whole section: even if points are present, neither their
    // tables nor the basis line is shown.
    if (outcome.failure)
        return out + "  not simulated: " + *outcome.failure + "\n";
    for (const PointSimulation& p : outcome.points) {
        const Netlist& n = p.netlist;
        // Each row has four cells to match the header. The mode is a word and not a number, so its
        // last cell says whether both sides agree instead of giving a percentage.
        std::vector<std::vector<std::string>> rows{
            {"  " + std::string(n.point), "simulated", "calculated", "difference %"},
            {"  mode", std::string(modeName(p.simulated.continuous)),
             std::string(modeName(p.calculated.continuous)),
             p.simulated.continuous == p.calculated.continuous ? "same" : "differs"}};
        // The difference is optional; "-" marks a figure that has none, so that it is not read as
        // a difference of zero.
        for (const SimulationRow& r : simulationRows(p.simulated, p.calculated))
            rows.push_back({"  " + std::string(r.label), writeNumber(r.simulated, symbol),
                            writeNumber(r.calculated, symbol),
                            r.difference ? differenceText(*r.difference, symbol) : "-"});
        // Each point gets a table of its own, aligned on its own rows, so column widths can differ
        // from one point to the next.
        out += alignedTable(rows);
        out += "  (" + std::to_string(n.settlePeriods) + " periods to settle, the last " +
               std::to_string(n.measuredPeriods) + " measured)\n";
    }
    out += "  basis: " + std::string(simulationBasis) + "\n";
    return out;
}

// Numbers stay JSON numbers here, so no decimal symbol is needed. A failure is not represented in
// the list; runSingle puts it beside the list as "simulationFailure".
nlohmann::ordered_json simulationJson(const SimulationOutcome& outcome) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PointSimulation& p : outcome.points) {
        nlohmann::ordered_json figures = nlohmann::ordered_json::object();
        // Figures are filed under r.key, while the text table prints r.label, so a label can be
        // reworded without changing the JSON. A missing difference becomes null, which is what a
        // default-constructed json value is; both arms of the conditional need that same type.
        for (const SimulationRow& r : simulationRows(p.simulated, p.calculated))
            figures[std::string(r.key)] = {{"simulated", r.simulated},
                                           {"calculated", r.calculated},
                                           {"difference", r.difference ? nlohmann::ordered_json(*r.difference)
                                                                       : nlohmann::ordered_json()}};
        // The nested braces become JSON objects because every element is a pair that starts with a
        // string. figures is built afresh for each point, so moving it out here is harmless.
        list.push_back(
            {{"point", p.netlist.point},
             {"mode",
              {{"simulated", modeName(p.simulated.continuous)},
               {"calculated", modeName(p.calculated.continuous)}}},
             {"figures", std::move(figures)},
             {"periods", {{"settle", p.netlist.settlePeriods}, {"measured", p.netlist.measuredPeriods}}}});
    }
    return list;
}

std::string netlistExplainSection(const SimulationOutcome& outcome, DecimalSymbol symbol) {
    std::string out;
    for (const PointSimulation& p : outcome.points) {
        out += "\nSimulation netlist, " + std::string(p.netlist.point) + ":\n";
        // The unit is added together with its leading space, so a value without a unit leaves no
        // double space before the formula.
        for (const NetlistValue& v : p.netlist.values)
            out += "  " + v.name + " = " + writeNumber(v.value, symbol) +
                   (v.unit.empty() ? "" : " " + v.unit) + " = " + v.formula + "; " + v.origin + "\n";
        out += "  " + p.netlist.settleReason + "\n";
    }
    return out;
}

// Carries the same values as netlistExplainSection, but not the settleReason sentence that closes
// each point there.
nlohmann::ordered_json netlistExplainJson(const SimulationOutcome& outcome) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PointSimulation& p : outcome.points) {
        nlohmann::ordered_json values = nlohmann::ordered_json::array();
        for (const NetlistValue& v : p.netlist.values)
            values.push_back({{"name", v.name},
                              {"value", v.value},
                              {"unit", v.unit},
                              {"formula", v.formula},
                              {"origin", v.origin}});
        list.push_back({{"point", p.netlist.point}, {"values", std::move(values)}});
    }
    return list;
}

// Decks are written one after another and each is atomic only by itself: if a later write throws,
// the earlier files stay. Point names must differ once spaces are hyphens, or one deck replaces
// another. An empty list writes nothing.
std::vector<std::string> writeSpiceFiles(const std::string& path, const std::vector<Netlist>& netlists) {
    const std::filesystem::path given(path);
    std::vector<std::string> written;
    for (const Netlist& n : netlists) {
        // Starting again from the given path keeps one point's suffix out of the next name. For
        // "out/charger.cir" and "low line", the stem "charger", "-low-line" and ".cir" make
        // "out/charger-low-line.cir"; a name without an extension just ends in the suffix.
        std::filesystem::path name = given;
        name.replace_filename(given.stem().string() + "-" + pointFileName(n.point) +
                              given.extension().string());
        report::writeFileAtomically(name.string(), n.deck());
        written.push_back(name.string());
    }
    return written;
}

void checkSpiceName(const std::string& path) {
    const std::filesystem::path given(path);
    // A name for the advice: inside the folder named, else in the name's own folder.
    const auto advice = [](const std::filesystem::path& folder) {
        // An empty folder leaves plain "charger", so the advice then names a file in the current
        // folder.
        const std::string example = validUtf8((folder / "charger").string());
        return "give one such as " + example + ".cir (its decks: " + example + "-low-line.cir and " +
               example + "-high-line.cir)";
    };
    const std::string name = given.filename().string();
    // "dir/" has an empty file name and the parent "dir", so the advice is "dir/charger.cir"; ".."
    // has no parent path, so it is plain "charger.cir".
    if (name.empty() || name == "." || name == "..")
        throw UsageError("--spice '" + validUtf8(path) + "' names no file: " + advice(given.parent_path()));
    // For a folder the advice is a file inside it; for anything else, such as a device, it is a
    // bare name, since nothing can be put inside that path.
    if (const std::optional<std::string> kind = report::notRegularFile(path))
        throw UsageError("--spice '" + validUtf8(path) + "' is " + *kind +
                         ": the decks are named from a file's name beside them, so " +
                         advice(std::filesystem::is_directory(given) ? given : std::filesystem::path()));
}

std::string simulationHelp() {
    // The text is printed exactly as it stands, starting with the line break after the parenthesis
    // and ending with the heading under which the caller lists the settings. The JSON keys and
    // exit status 3 must stay in step with simulationJson and runSingle.
    return R"(
  Simulation: the item simulate (after build) checks the build in the
  circuit simulator ngspice, run in this process through its shared library.
  At each operating point the stage is a circuit: the bus as a DC source at
  the point's voltage; the switch as a voltage-controlled switch driven at the
  point's frequency and on-time D; the transformer as coupled inductors Lp and
  Ls = Lp*(zNs/zNp)^2 with coupling K = sqrt(1 - Llk/Lp), each winding with
  its DC resistance; the RCD clamp with the build's Rc and Cc and a diode; the
  output diode dropping the page's Vf at Io; the output capacitor Co with its
  ESR and the load Vo/Io. The transient runs three time constants Rload*Co of
  the output (at least 50 periods) and measures over the last ten. The table
  gains a section "Simulation:" with, at each point, the mode and the
  simulated and calculated primary peak and valley, primary and secondary RMS
  current, D + Ds, drain peak, output voltage and its ripple and the clamp
  loss, with the difference in %; JSON gains "simulation": [{"point", "mode":
  {"simulated", "calculated"}, "figures": {"Ipk", "Iv", "Iprms", "Isrms",
  "DDs", "drainPeak", "Vo", "ripple", "clampLoss": {"simulated",
  "calculated", "difference"}}, "periods": {"settle", "measured"}}], in A,
  V and W. --explain shows each netlist value with its formula (JSON:
  "netlist"); --report adds the same table and a plot of the primary and
  secondary current and the drain voltage over the last three periods of
  each point. A mode the simulator finds otherwise than the calculation is the
  warning simulated-mode; a simulated drain peak above --switch-rating the
  error simulated-drain-peak. A value no circuit takes (not a finite number,
  an inductance not above zero, K outside (0, 1]) is refused before the
  simulator runs; a run that does not converge, whose output has not settled
  (its mean over the last ten periods more than 1 % from the ten before) or
  that passes the time limit stops with the reason, no figures shown, and
  exit status 3 (JSON: "simulation" is empty and "simulationFailure" holds
  the reason).
  --spice FILE (with build) writes each point's circuit, atomically, as a
  plain SPICE deck with every value's formula and origin in comments, to
  FILE with the point's name before the extension: charger.cir gives
  charger-low-line.cir and charger-high-line.cir.

  Simulation settings, with their defaults and basis:
)";
}

} // namespace varnesk::cli
