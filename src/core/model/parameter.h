#pragma once

#include "model/bilingual.h"
#include "number/decimalsymbol.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace varnesk {

// The values a parameter takes: from `lowest` up to `highest`, each bound itself taken when it
// is included, and only whole numbers when `whole`. An unbounded top is INFINITY.
struct ParameterRange {
    double lowest = 0;
    bool lowestIncluded = true;
    double highest = INFINITY;
    bool highestIncluded = true;
    bool whole = false; // a count (of tape layers)
};

// How a parameter's texts read. The check parameters and the build's settings have always been
// worded apart, and their refusals and help stay as they read; the range means the same in both.
enum class ParameterWording {
    // Values: "a number above 0", "a number from 0 to 100", "a number above 0 and at most 100",
    // an unbounded top left out and the unit not said; a refusal gives the ask before them ("the
    // rating in volts, a number above 0"). The help gives the label as its meaning, the value's
    // word in capitals ("PERCENT") and the default without its unit in the option list.
    check,
    // Values: the ask, then both bounds, then the unit: "a number above 0 below 1000000 in
    // A/mm²", "a temperature from -60 to 200 in °C"; a refusal gives just them. The help gives
    // the meaning, the unit as the value's word and the default with its unit.
    setting,
};

// A number the user sets, declared once: the command line's option and --help, the window's box,
// the report and the design file name it, read it and say what it takes from here.
struct Parameter {
    std::string_view name;   // as conditions, the sheet and the design file name it: "switchRating", "J"
    std::string_view option; // the command line's "--switch-rating"
    std::string_view unit;   // "V", "A/mm²", "%", "kΩ", or empty
    // What the window calls it beside its box, in both languages; a check parameter's label says
    // its whole meaning ("The switching transistor's voltage rating that the checks compare with").
    Bilingual label;
    // What it is in the help's words, where the label is short: "the current density a
    // winding's copper may carry"; empty for a check parameter.
    std::string_view meaning;
    std::string_view basis; // why the default is where it is
    // What a refused value should have been: for a check parameter the thing asked, said before
    // the values ("the rating in volts"); for a setting the noun its values start with ("a
    // number", "a temperature").
    std::string_view ask;
    ParameterRange range;
    ParameterWording wording = ParameterWording::setting;
};

// Whether the parameter takes the value (NaN it never takes).
bool takes(const Parameter& parameter, double value);

// The value of a parameter's text read with the decimal symbol as a field's text is, or nothing
// for a text that is no number or a number the parameter does not take.
std::optional<double> readParameter(const Parameter& parameter, std::string_view text, DecimalSymbol symbol);

// The values the parameter takes, in words, by its wording: "a number above 0", "a number above
// 0 below 1000000 in A/mm²".
std::string valuesWords(const Parameter& parameter);

// What its option's refusal asks for after "give ": "the rating in volts, a number above 0",
// "a number above 0 below 1000000 in A/mm²".
std::string refusalWords(const Parameter& parameter);

} // namespace varnesk
