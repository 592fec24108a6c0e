/*
 * Turns a finished build sheet into SPICE decks of the flyback stage, one for each operating
 * point. Numbers are read back from the sheet's texts, derived into named values that carry their
 * formula and origin, and then looked up by name to write the element lines, so a value has to be
 * added before a line can use it. The values are vetted before a netlist is kept, and one refused
 * point discards the lot: a caller gets a netlist for both points or a refusal. Printing a deck is
 * a separate, later step that only formats what the netlist holds.
 */
#include "simulation/netlist.h"

#include "number/numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace varnesk {

namespace {

// The thermal voltage kT/q at the 27 °C that SPICE simulates at unless told otherwise, V.
constexpr double boltzmann = 1.380649e-23;
constexpr double charge = 1.602176634e-19;
// Vt comes to about 0.02586 V here. The deck sets no temperature of its own, so this has to stay
// the simulator's default, or the output diode would no longer drop Vf at Io.
constexpr double spiceKelvin = 300.15;
// The output diode's emission coefficient; its saturation current is chosen so that it drops the
// page's Vf at Io.
constexpr double diodeEmission = 1;
// The clamp diode: a fast silicon diode, 0.6 to 0.7 V at the clamp's current.
constexpr std::string_view clampDiodeModel = ".model dclamp d(is=1e-14 n=1)";
// The switch: ideal as the calculation takes it, 10 mΩ on and 100 MΩ off, turning at 0.5 V of its
// 0 to 1 V drive.
constexpr std::string_view switchModel = ".model swmod sw(vt=0.5 vh=0.1 ron=0.01 roff=100meg)";
// Points a period the simulator is held to at the least.
constexpr int stepsPerPeriod = 100;
// The measurement's length and the settling's bounds, in periods.
constexpr int measuredPeriods = 10;
// Five time constants of a clamp whose Rc × Cc lasts ten periods.
constexpr int fewestSettlePeriods = 50;
// Bounds the run: with the measured periods and 100 steps a period, about half a million points at
// the least.
constexpr int mostSettlePeriods = 5000;

// Shortest round-trip form of a number, as a deck and a formula write it: "0.00232", "1e-08".
std::string spice(double value) {
    // The shortest form of a double takes at most 24 characters, so the conversion fits. It also
    // ignores the locale: the decimal sign is a point, as SPICE needs, whatever symbol the page
    // uses.
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// A comment of the deck in ASCII, which every SPICE reads: the formulas' signs and units spelt out.
std::string ascii(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> spelt[] = {
        {"×", "*"}, {"²", "^2"}, {"µ", "u"}, {"−", "-"}, {"Ω", "ohm"}, {"°", "deg "}};
    std::string out;
    // Works on UTF-8 bytes: a listed sign is skipped whole, anything else advances by one byte.
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [from, to] : spelt)
            if (text.substr(i).starts_with(from)) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        if (!replaced) {
            const unsigned char c = static_cast<unsigned char>(text[i++]);
            if (c < 0x80)
                out += static_cast<char>(c);
            else if ((c & 0xC0) != 0x80)
                out += '?';
        }
    }
    return out;
}

} // namespace

// The first text of that name decides. A missing name and a text that does not parse both give
// NaN, which passes through the arithmetic to be caught by refusedValue.
double buildQuantity(const BuildSheet& sheet, std::string_view name, DecimalSymbol symbol) {
    for (const auto& [n, text] : sheet.texts)
        if (n == name) {
            const ReadResult r = parseNumber(text, symbol);
            return r.status == ReadStatus::ok ? r.value : std::nan("");
        }
    return std::nan("");
}

// Throws rather than returning a default, so a misspelt name in an element line cannot end up as a
// number in a deck.
double Netlist::value(std::string_view name) const {
    for (const NetlistValue& v : values)
        if (v.name == name)
            return v.value;
    throw std::out_of_range("no netlist value " + std::string(name));
}

std::string Netlist::deck(const std::vector<std::string>& control, bool print) const {
    // SPICE takes the first line of a deck as its title, so nothing may be written before this.
    std::string out = "* Varnesk: the flyback stage at " + std::string(point) + "\n";
    out += "* Values and the formulas that gave them:\n";
    for (const NetlistValue& v : values)
        out += ascii("*   " + v.name + " = " + spice(v.value) + (v.unit.empty() ? "" : " " + v.unit) + " = " +
                     v.formula + "; " + v.origin) +
               "\n";
    for (const NetlistElement& e : elements)
        out += ascii("* " + e.comment) + "\n" + e.line + "\n";
    for (const std::string& m : models)
        out += m + "\n";
    out += ascii("* " + settleReason) + "\n";
    // The second step is the upper limit on the simulator's own time step. "uic" starts the run
    // from the capacitors' ic= values instead of a computed operating point; without it the
    // starting voltages Vc0 and Vo0 would not be applied this way.
    out += ".tran " + spice(step) + " " + spice(stopTime) + " 0 " + spice(step) + " uic\n";
    // The two currents are those through the zero-volt sources Vp and Vs, so these names have to
    // follow the element lines.
    if (print)
        out += ".print tran v(drain) v(out) i(vp) i(vs)\n";
    if (!control.empty()) {
        out += ".control\n";
        for (const std::string& c : control)
            out += c + "\n";
        out += ".endc\n";
    }
    return out + ".end\n";
}

// Reports the first value that fails, in the order they were added, or nullopt when all pass.
std::optional<std::string> refusedValue(const Netlist& netlist) {
    for (const NetlistValue& v : netlist.values) {
        const std::string named = "the simulation's " + v.name + " (" + v.origin + ") is " + spice(v.value);
        if (v.name == "K") {
            // Tested before the finiteness check so that a leakage above Lp, whose square root is
            // NaN, gets the message about leakage. The negated comparison is what catches NaN. Llk
            // equal to Lp gives 0 and is refused; no leakage gives 1 and passes.
            if (!(v.value > 0 && v.value <= 1))
                return "the simulation's coupling K = " + spice(v.value) +
                       " lies outside (0, 1]: the leakage Llk must lie below the primary inductance Lp";
        } else if (!std::isfinite(v.value)) {
            return named + ", not a finite number: the circuit cannot be simulated";
        } else if (v.name == "Rp" || v.name == "Rs" || v.name == "ESR") {
            // Zero is allowed for these three resistances, while the remaining values must be
            // above it.
            if (v.value < 0)
                return named + ", below zero: the circuit cannot be simulated";
        } else if (!(v.value > 0)) {
            // Also reached by a Vf so large that the exponential overflows, which makes Is zero; a
            // Vf of zero divides by zero and is refused above as not finite.
            return named + ", not above zero: the circuit cannot be simulated";
        }
    }
    return std::nullopt;
}

NetlistOutcome writeNetlists(const BuildSheet& sheet, const BuildSettings& settings, DecimalSymbol symbol) {
    NetlistOutcome out;
    // The leakage and the clamp are dereferenced below, so this test must come first.
    if (!sheet.complete || sheet.stop || sheet.operatingPoints.size() != 2 || !sheet.leakage ||
        !sheet.clamp) {
        out.refusal = "the build did not run to its end (its operating points, leakage and clamp), so there "
                      "is no circuit to simulate";
        return out;
    }
    const auto w = [&](std::string_view name) { return buildQuantity(sheet, name, symbol); };
    const double zLp = w("zLp");
    const double zNp = w("zNp");
    const double zNs = w("zNs");
    const double Vo = w("Vo");
    const double Io = w("Io");
    const double Vf = w("Vf");
    const double RdcP = w("RdcP");
    const double RdcS = w("RdcS");
    // Units differ by source: the leakage is in µH, the clamp capacitor in nF and zLp in mH. Hence
    // zLp / 1000 for henries in the deck, but zLp × 1000 where it is compared with the leakage.
    const double Llk = sheet.leakage->inductance;
    const double Vclamp = sheet.clamp->voltage;
    const double Rclamp = sheet.clamp->resistance;
    const double Cclamp = sheet.clamp->capacitance;
    // The output capacitor of the ripple rule, at the point of the largest D / f.
    double DperF = 0;
    // Taken over both points before either netlist is written, so that both decks get the same
    // capacitor.
    for (const OperatingPoint& p : sheet.operatingPoints)
        DperF = std::max(DperF, p.D / p.frequency);
    const bool ruled = settings.outputCapacitance == 0;
    // Charge drawn by the load during the longest on-time, over 1 % of Vo. With Io = 2 A, D / f =
    // 0.4 / 100 kHz = 4 µs and Vo = 12 V: 8e-6 / 0.12, about 67 µF. A setting of zero selects this
    // rule; any other is taken as µF.
    const double Co = ruled ? Io * DperF / (0.01 * Vo) : settings.outputCapacitance / 1e6;
    const double Vt = boltzmann * spiceKelvin / charge;
    for (const OperatingPoint& p : sheet.operatingPoints) {
        Netlist n;
        n.point = p.name;
        auto add = [&](std::string name, std::string unit, double value, std::string formula,
                       std::string origin) {
            n.values.push_back(
                {std::move(name), std::move(unit), value, std::move(formula), std::move(origin)});
        };
        const double T = 1 / p.frequency;
        add("Vbus", "V", p.bus, "V" + std::string(p.suffix) + " = " + spice(p.bus),
            "the bus at " + std::string(p.name));
        add("T", "s", T, "1 / f = 1 / " + spice(p.frequency) + " Hz",
            "the switching period at the point's frequency");
        add("Ton", "s", p.D * T, "D × T = " + spice(p.D) + " × " + spice(T) + " s",
            "the switch's on-time at the point's D");
        add("Lp", "H", zLp / 1000, "zLp / 1000 = " + spice(zLp) + " mH / 1000",
            "the page's primary inductance zLp");
        // Inductance goes with the square of the turns: 0.6 mH with 40 and 5 turns gives 0.0006 /
        // 64 = 9.375 µH.
        const double Ls = zLp / 1000 * (zNs / zNp) * (zNs / zNp);
        add("Ls", "H", Ls,
            "Lp × (zNs / zNp)² = " + spice(zLp / 1000) + " H × (" + spice(zNs) + " / " + spice(zNp) + ")²",
            "the secondary's inductance from the turns zNs and zNp");
        // With the secondary shorted, the primary shows Lp × (1 − K²), which this makes equal to
        // Llk. For 12 µH of 600 µH, K = sqrt(0.98), about 0.99.
        const double K = std::sqrt(1 - Llk / (zLp * 1000));
        add("K", "", K, "sqrt(1 − Llk / Lp) = sqrt(1 − " + spice(Llk) + " µH / " + spice(zLp * 1000) + " µH)",
            "the coupling that leaves the build's leakage Llk referred to the primary");
        add("Rp", "Ω", RdcP, "RdcP = " + spice(RdcP), "the primary's DC resistance as built");
        add("Rs", "Ω", RdcS, "RdcS = " + spice(RdcS), "the secondary's DC resistance as built");
        add("Rc", "Ω", Rclamp, "Rclamp = " + spice(Rclamp), "the build's clamp resistor");
        add("Cc", "F", Cclamp / 1e9, "Cclamp / 1e9 = " + spice(Cclamp) + " nF / 1e9",
            "the build's clamp capacitor");
        add("Vc0", "V", Vclamp, "Vclamp = " + spice(Vclamp), "the clamp capacitor's voltage at the start");
        // The diode equation solved for Is: 2 A at 0.7 V gives about 3.5e-12 A.
        const double Is = Io / (std::exp(Vf / (diodeEmission * Vt)) - 1);
        add("Is", "A", Is,
            "Io / (exp(Vf / (n × Vt)) − 1) = " + spice(Io) + " A / (exp(" + spice(Vf) + " V / (" +
                spice(diodeEmission) + " × " + spice(Vt) + " V)) − 1)",
            "the output diode's saturation current that drops the page's Vf at Io (Vt = kT/q at 27 °C)");
        add("Co", "F", Co,
            ruled ? "Io × D / (0.01 × Vo × f) = " + spice(Io) + " A × " + spice(DperF) + " s / (0.01 × " +
                        spice(Vo) + " V) at the largest D / f"
                  : "Co / 1e6 = " + spice(settings.outputCapacitance) + " µF / 1e6",
            ruled ? "the output capacitor that holds its charge ripple to 1 % of Vo"
                  : "the output capacitance set");
        add("ESR", "Ω", settings.outputEsr, "ESR = " + spice(settings.outputEsr),
            "the output capacitor's ESR set");
        add("Rload", "Ω", Vo / Io, "Vo / Io = " + spice(Vo) + " V / " + spice(Io) + " A",
            "the page's full load");
        add("Vo0", "V", Vo, "Vo = " + spice(Vo), "the output capacitor's voltage at the start");
        // The output settles with the load and the capacitor's time constant; three of them leave
        // 5 % of the start's error, and the capacitor starts at Vo.
        const double tau = Vo / Io * Co;
        // Clamped before it becomes a count: three time constants of a large capacitor are more
        // periods than an int holds.
        const double wanted = std::ceil(3 * tau / T);
        // Compared as doubles. A NaN fails both comparisons and falls to the lower bound, so the
        // cast to int sees only numbers within the bounds.
        const bool most = wanted > mostSettlePeriods;
        // With the ruled capacitor the load cancels out and tau is 100 × D / f: at D = 0.4, 3 × 40
        // is about 120 periods.
        const int settle = most                           ? mostSettlePeriods
                           : wanted > fewestSettlePeriods ? static_cast<int>(wanted)
                                                          : fewestSettlePeriods;
        n.settlePeriods = settle;
        n.measuredPeriods = measuredPeriods;
        n.period = T;
        n.onTime = p.D * T;
        n.step = T / stepsPerPeriod;
        n.stopTime = (settle + measuredPeriods) * T;
        n.settleReason = "runs " + std::to_string(settle) +
                         " periods to settle, three time constants Rload × Co = " + spice(tau) +
                         " s of the output (at least " + std::to_string(fewestSettlePeriods) +
                         ", for the clamp's Rc × Cc of ten periods" +
                         (most ? ", at most " + std::to_string(mostSettlePeriods) : std::string()) +
                         "), then measures " + std::to_string(measuredPeriods);
        const auto v = [&](std::string_view name) { return spice(n.value(name)); };
        // The first letter of each name tells SPICE the kind of element, and K1 refers to Lp and
        // Ls by name. The drive's width is Ton less 1 ns because a pulse's width leaves out its
        // edges: with two 1 ns edges, the time between matching points on them is Ton again.
        n.elements = {
            {"Vbus bus 0 dc " + v("Vbus"), "the bus: Vbus"},
            {"Vp bus pa dc 0", "senses the primary current"},
            {"Rp pa pb " + v("Rp"), "the primary's resistance: Rp"},
            {"Lp pb drain " + v("Lp"), "the primary: Lp, its dot at the bus"},
            {"Ls 0 sa " + v("Ls"),
             "the secondary: Ls, its dot at the return, so it conducts while the switch is off"},
            {"K1 Lp Ls " + v("K"), "the coupling: K"},
            {"Rs sa sb " + v("Rs"), "the secondary's resistance: Rs"},
            {"S1 drain 0 gate 0 swmod", "the switch"},
            {"Vg gate 0 pulse(0 1 0 1n 1n " + spice(n.onTime - 1e-9) + " " + v("T") + ")",
             "the switch's drive: on for Ton each period T"},
            {"Dc drain cl dclamp", "the clamp's diode"},
            {"Rc cl bus " + v("Rc"), "the clamp's resistor: Rc"},
            {"Cc cl bus " + v("Cc") + " ic=" + v("Vc0"), "the clamp's capacitor: Cc, starting at Vc0"},
            {"Vs sb sc dc 0", "senses the secondary current"},
            {"Do sc out dout", "the output diode"},
            {"Co out oc " + v("Co") + " ic=" + v("Vo0"), "the output capacitor: Co, starting at Vo0"},
            {"Resr oc 0 " + v("ESR"), "its equivalent series resistance: ESR"},
            {"Rload out 0 " + v("Rload"), "the load: Rload"},
        };
        // The names swmod, dclamp and dout must match those in the element lines.
        n.models = {std::string(switchModel), std::string(clampDiodeModel),
                    ".model dout d(is=" + v("Is") + " n=" + spice(diodeEmission) + ")"};
        if (std::optional<std::string> refusal = refusedValue(n)) {
            out.refusal = std::string(p.name) + ": " + *refusal;
            // Drops the first point's netlist too when the second is refused.
            out.netlists.clear();
            return out;
        }
        out.netlists.push_back(std::move(n));
    }
    return out;
}

} // namespace varnesk
