#pragma once

#include "transformer/buildsheet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// One value of the circuit that checks a build in the simulator, with the formula that gave it
// and where its inputs come from, as --explain, the deck's comments and the window show it.
struct NetlistValue {
    std::string name; // "Lp", "K", "Co"
    std::string unit; // in SPICE's base units: "H", "", "F"
    double value = 0;
    std::string formula; // "zLp / 1000", with the inputs' numbers: "2.32 mH / 1000"
    std::string origin;  // "the page's chosen primary inductance zLp"
};

// A circuit element of the deck: a SPICE line and the values it takes.
struct NetlistElement {
    std::string line;    // "Lp pa drain 0.00232"
    std::string comment; // what the element is and where its value comes from
};

// The stage at one operating point of a build as a SPICE circuit: the bus, the switch driven at
// the point's frequency and on-time, the coupled windings with their resistance and the build's
// leakage, the RCD clamp, the output diode, capacitor and load.
struct Netlist {
    std::string_view point; // "low line"
    std::vector<NetlistValue> values;
    std::vector<NetlistElement> elements;
    std::vector<std::string> models; // ".model" lines
    double period = 0;               // s
    double onTime = 0;               // s
    int settlePeriods = 0;           // periods run before the measurement
    int measuredPeriods = 0;         // periods measured at the end
    double step = 0;                 // s, the largest time step
    double stopTime = 0;             // s
    std::string settleReason;        // why that many periods

    // The value of that name; throws std::out_of_range for one the netlist lacks.
    double value(std::string_view name) const;
    // The deck as SPICE reads it: title, comments, elements, models, .tran, .print (with `print`:
    // a batch run writes the waveforms), .end. With `control` lines, a .control block with them
    // stands before .end.
    std::string deck(const std::vector<std::string>& control = {}, bool print = true) const;
};

// The vectors the simulation reads back, as the deck names them for ngspice.
inline constexpr std::string_view primaryCurrentVector = "vp#branch";
inline constexpr std::string_view secondaryCurrentVector = "vs#branch";
inline constexpr std::string_view drainVector = "drain";
inline constexpr std::string_view outputVector = "out";
inline constexpr std::string_view clampVector = "cl";
inline constexpr std::string_view busVector = "bus";

// The netlist of each of the build's operating points, or the sentence that says why the build
// gives no circuit (it did not run to its end) or which value the simulator would be given that
// no circuit takes (not a finite number, an inductance not above zero, a coupling outside (0, 1]).
struct NetlistOutcome {
    std::vector<Netlist> netlists;
    std::optional<std::string> refusal;
};
NetlistOutcome writeNetlists(const BuildSheet& sheet, const BuildSettings& settings, DecimalSymbol symbol);

// A quantity of the build sheet by its name, NaN where it has no number.
double buildQuantity(const BuildSheet& sheet, std::string_view name, DecimalSymbol symbol);

// The reason a netlist's values would be refused, or nothing when every value is one the
// simulator takes.
std::optional<std::string> refusedValue(const Netlist& netlist);

} // namespace varnesk
